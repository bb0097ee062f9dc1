// The view cull of unit bodies: a body the strategy camera cannot see is
// hidden, so that neither its parts nor anything hung below it (copies,
// shells, rings, stuck missiles) holds a renderable. A battle of thousands
// of units would otherwise keep every part of every body in the renderer,
// far beyond its driver's fixed pools, although the camera shows a few
// hundred of them.
//
// The cull owns the Visibility of the body's root entity and nothing
// below it: the parts' own writers (gear hidden by the outfit, copies and
// shells shown by their rules, the selection's rings) keep writing their
// own entities, and a hidden root only masks them while the body is out
// of view. The decision lives in `ViewCull`, which stays on the entity when
// its body becomes a corpse, so a corpse is culled like a body and shows
// again when the camera comes to it.
//
// It runs after the transforms are propagated and before the renderer's
// sync, on the camera's and the bodies' places of this very frame: a body
// that walks into view, or comes into it as the camera pans or swoops,
// shows in the frame it arrives, however long that frame is.
//
// There is no cut by distance besides the camera's far plane: at the
// strategy camera's widest zoom the farthest ground it shows is under
// 90 m away, where the smallest body is still more than a dozen pixels
// tall on a window 720 pixels high.
#pragma once

#include <optional>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/config/game.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/window.h"

namespace client::battle::units {

// Beyond its own size a body keeps this much room at the edge of the view,
// so that its shadow and a tall pose still show when its foot leaves.
inline constexpr float view_margin_m = 3.0f;
// A body in view leaves it only this much farther out than it entered, so
// that one standing at the edge does not blink as the camera jitters.
inline constexpr float view_hysteresis_m = 2.0f;
// The aspect the camera is taken at without a window (the strategy view's).
inline constexpr float default_aspect = 1.7777778f;

// The camera's view volume as planes in the world.
struct Frustum {
    engine::Vec3 eye;
    engine::Vec3 right, up, back;  // unit axes of the camera
    bool perspective = true;
    float tan_x = 0, tan_y = 0;    // perspective: half-angle tangents
    float half_w = 0, half_h = 0;  // orthographic: half sizes
    float near = 0, far = 0;
};

// The view volume of a camera at a transform for a view of that aspect
// (width over height); none for a degenerate camera or transform.
std::optional<Frustum> frustum_of(const ::render::Camera3d& camera, const engine::GlobalTransform& at, float aspect);

// How far a point lies outside the view volume, by its farthest plane:
// negative or zero inside, so that a sphere of radius r touches the view
// where this is at most r.
float outside(const Frustum& f, engine::Vec3 p);

// Whether a body of `reach` (its radius with the margin) about `at` is in
// view, given whether it was: it enters when its sphere touches the view
// and leaves when it is more than the hysteresis beyond.
bool in_view(const Frustum& f, engine::Vec3 at, float reach, bool was_in_view);

// The radius of a kind's body about its place: its height (its model's at
// its scale, or the health bar's over a primitive body) or its footprint,
// whichever is larger, plus the view margin.
float reach_of(const config::Game& game, std::uint16_t kind);

// What the cull keeps on a body (or the corpse it became).
struct ViewCull {
    float reach = 0;
    bool in_view = true;
    bool operator==(const ViewCull&) const = default;
};

// Marks each body and corpse in or out of the strategy camera's view and
// hides or shows its root to match. Without exactly one strategy camera
// every culled body is shown.
void cull(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Query<const camera::RtsCamera, const ::render::Camera3d, const engine::GlobalTransform> cameras,
          engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
          engine::Query<engine::Entity, const UnitBody, engine::Opt<const engine::GlobalTransform>,
                        engine::Without<ViewCull>>
              fresh,
          engine::Query<engine::Entity, ViewCull, const engine::GlobalTransform, engine::Opt<engine::Visibility>>
              culled);

}  // namespace client::battle::units
