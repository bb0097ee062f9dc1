/*
 * Switches the window's mode around a match; both systems write through set_mode(), which does
 * nothing unless exactly one window exists.
 */
#include "client/screens/window/window.h"

namespace client::screens::window {

namespace {

using ::render::WindowMode;

void set_mode(engine::Query<::render::Window>& windows, WindowMode mode) {
    if (windows.count() != 1) return;
    for (auto [window] : windows)
        if (window.read().mode != mode) window->mode = mode;
}

}  // namespace

void enter_match(engine::Res<config::Launch> launch, engine::Res<net::ProfileStore> store,
                 engine::Query<::render::Window> windows) {
    // Checked ahead of the profile, so with an automation output the mode stays untouched whatever
    // the player chose.
    if (config::any_automation_output(*launch)) return;
    if (!store->profile.fullscreen_match) return;
    set_mode(windows, WindowMode::borderless_fullscreen);
}

void leave_match(engine::Query<::render::Window> windows) { set_mode(windows, WindowMode::windowed); }

}  // namespace client::screens::window
