/*
 * Turns a cursor position into a ground point on the minimap. spot_under settles which node to ask
 * and converts the cursor to physical pixels, then spot_in tests that pixel against the node's
 * rectangle and maps its offset from the centre to metres.
 */
#include "client/hud/minimap/spot.h"

namespace client::hud::minimap {

std::optional<engine::Vec3> spot_in(const ui::ComputedNode& node, float side_m, ui::Vec2 physical) {
    // The comparisons are negated so that a NaN size is refused along with zero and negative ones;
    // the divisions below rely on it.
    if (!(node.size.x > 0.0f) || !(node.size.y > 0.0f)) return std::nullopt;
    const ui::Rect r = node.rect();
    if (!(physical.x >= r.min.x && physical.x <= r.max.x && physical.y >= r.min.y && physical.y <= r.max.y))
        return std::nullopt;
    // On a node 440 px wide with a side of 220 m, a pixel 110 px right of the centre gives 0.25,
    // hence x = 55 m.
    const float nx = (physical.x - node.centre.x) / node.size.x;
    const float ny = (physical.y - node.centre.y) / node.size.y;
    return engine::Vec3{nx * side_m, 0.0f, ny * side_m};
}

std::optional<engine::Vec3> spot_under(Nodes& nodes, const ::render::Window* window,
                                       std::optional<std::pair<float, float>> cursor) {
    const ui::ComputedNode* found = nullptr;
    float side_m = 0;
    std::size_t count = 0;
    for (auto [node, mark] : nodes) {
        found = &node;
        side_m = mark.side_m;
        ++count;
    }
    // This test also guards the dereference below, since found stays null when the query is empty.
    if (count != 1 || !cursor) return std::nullopt;
    const float scale = window ? window->scale_factor() : 1.0f;
    return spot_in(*found, side_m, ui::Vec2{cursor->first * scale, cursor->second * scale});
}

}  // namespace client::hud::minimap
