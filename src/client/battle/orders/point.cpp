/*
 * Refreshes the shared Pointer with what lies under the cursor. The point system finds the window,
 * the cursor and any minimap spot, works out over_ui, and leaves the ground rule to point_at,
 * which needs no engine queries. eye_of and only_window give nothing unless there is exactly one
 * camera or window, so an ambiguous setup yields no ground point instead of an arbitrary one.
 */
#include "client/battle/orders/point.h"

namespace client::battle::orders {

bool over_ui(const HudHover* hover) { return hover && hover->hovered; }

bool any_interaction(engine::Query<const ui::Interaction>& interactions) {
    for (auto [i] : interactions)
        if (i != ui::Interaction::none) return true;
    return false;
}

const render::Window* only_window(engine::Query<const render::Window>& windows) {
    const render::Window* window = nullptr;
    std::size_t count = 0;
    for (auto [w] : windows) {
        window = &w;
        ++count;
    }
    return count == 1 ? window : nullptr;
}

namespace {

std::optional<Eye> eye_of(
    const render::Window* window,
    engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform>& cameras) {
    std::optional<Eye> eye;
    std::size_t count = 0;
    // The loop counts on past the first match, so that a second camera makes the result none;
    // without a window the eye stays empty whatever the count.
    for (auto [rts, cam, at] : cameras) {
        ++count;
        if (window) eye = Eye{View{cam, at, {window->logical_width(), window->logical_height()}}, rts.on_island};
    }
    if (count != 1) return std::nullopt;
    return eye;
}

}  // namespace

std::optional<View> battle_view(
    const render::Window* window,
    engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform>& cameras) {
    auto eye = eye_of(window, cameras);
    if (!eye) return std::nullopt;
    return eye->view;
}

void point_at(Pointer& pointer, const std::optional<Eye>& eye, std::optional<Screen> cursor,
              const view::ViewRotation& rotation, std::optional<engine::Vec3> minimap) {
    // A forced point wins before the eye or cursor is looked at, so it holds even without a camera
    // or while the view is on an island.
    if (pointer.forced) {
        pointer.match_point = pointer.forced;
        pointer.ground = rotation.to_world(*pointer.forced);
        return;
    }
    // Cleared ahead of the early return, so that a missing cursor or an island view leaves no
    // stale point behind.
    pointer.ground.reset();
    pointer.match_point.reset();
    if (!eye || !cursor || eye->on_island) return;
    pointer.ground =
        minimap ? minimap : camera::cursor_ground(eye->view.camera, eye->view.at, eye->view.viewport, *cursor, 0.0f);
    // Derived from ground, so both fields name the same place, whether it came from the minimap or
    // the camera ray.
    if (pointer.ground) pointer.match_point = rotation.to_sim(*pointer.ground);
}

void point(engine::Query<const render::Window> windows, engine::Res<camera::VirtualCursor> virtual_cursor,
           engine::Res<engine::CursorPosition> cursor,
           engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform> cameras,
           engine::Res<view::ViewRotation> rotation, engine::OptRes<HudHover> hover, hud::minimap::Nodes minimap,
           engine::Query<const ui::Interaction> interactions, engine::ResMut<Pointer> pointer) {
    const render::Window* window = only_window(windows);
    const auto at = camera::cursor_of(window, *virtual_cursor, *cursor);
    const auto spot = hud::minimap::spot_under(minimap, window, at);
    // Working on a copy carries mode, press and the click stamps through unchanged.
    Pointer p = pointer.read();
    // Being over the HUD does not suppress the ground point; whoever reads Pointer has to test
    // over_ui for that.
    p.over_ui = spot || over_ui(hover ? hover.get() : nullptr) || any_interaction(interactions);
    point_at(p, eye_of(window, cameras), at, *rotation, spot);
    pointer.set_if_changed(std::move(p));
}

}  // namespace client::battle::orders
