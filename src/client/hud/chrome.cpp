/*
 * Settles one display value from the cameras, then applies it to the chrome nodes.
 */
#include "client/hud/chrome.h"

namespace client::hud {

void island_chrome(engine::Query<const battle::camera::RtsCamera> cameras,
                   engine::Query<ui::Node, engine::With<BattleChrome>> nodes) {
    const battle::camera::RtsCamera* only = nullptr;
    int count = 0;
    for (auto [camera] : cameras) {
        only = &camera;
        if (++count > 1) break;
    }
    // The count is tested first: without a camera the pointer is null and must not be followed.
    const bool hidden = count == 1 && only->on_island;
    const ui::Display wanted = hidden ? ui::Display::none : ui::Display::flex;
    for (auto [node] : nodes)
        if (node.read().display != wanted) node->display = wanted;
}

}  // namespace client::hud
