// What the pointer is over, refreshed every frame: the battlefield point
// under the cursor (or the forced point of a scripted tour) and whether the
// cursor is over the HUD: over the minimap, or over any interface node that
// is hovered or pressed. Over the minimap the ground it points at is the
// minimap's spot instead of the camera ray's.
#pragma once

#include <optional>

#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/hud/minimap/spot.h"
#include "render/window.h"

namespace client::battle::orders {

// Set by a part that knows the cursor is over the HUD in a way the
// interface's interaction states do not show.
struct HudHover {
    bool hovered = false;
};
bool over_ui(const HudHover* hover);
// Whether any interface node with an interaction state is hovered or pressed.
bool any_interaction(engine::Query<const ui::Interaction>& interactions);

// The one battle camera with the window's logical size; none unless there
// is exactly one camera and one window.
std::optional<View> battle_view(
    const render::Window* window,
    engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform>& cameras);

// The camera as the point rule needs it.
struct Eye {
    View view;
    bool on_island = false;
};
// Refreshes ground and match point from the camera and the cursor; the
// view point on the minimap under the cursor, when there is one, stands for
// the camera ray.
void point_at(Pointer& pointer, const std::optional<Eye>& eye, std::optional<Screen> cursor,
              const view::ViewRotation& rotation, std::optional<engine::Vec3> minimap = std::nullopt);

void point(engine::Query<const render::Window> windows, engine::Res<camera::VirtualCursor> virtual_cursor,
           engine::Res<engine::CursorPosition> cursor,
           engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform> cameras,
           engine::Res<view::ViewRotation> rotation, engine::OptRes<HudHover> hover, hud::minimap::Nodes minimap,
           engine::Query<const ui::Interaction> interactions, engine::ResMut<Pointer> pointer);

// The only window when there is exactly one.
const render::Window* only_window(engine::Query<const render::Window>& windows);

}  // namespace client::battle::orders
