/*
 * Hides unit bodies that lie outside the camera's view and shows them again when they return. A
 * frustum is built from the camera and the window's aspect, and a body counts as in view while its
 * distance beyond the planes is within a reach worked out from its kind. That reach is stored on
 * the body in ViewCull at first sight, after which the second loop compares and flips visibility.
 * Whenever no usable frustum can be made, bodies are treated as in view.
 */
#include "client/battle/units/cull.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace client::battle::units {

namespace {

bool finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::optional<engine::Vec3> unit_of(engine::Vec3 v) {
    const float n = std::sqrt(engine::dot(v, v));
    // Zero, NaN and infinite lengths all end here, since none of them gives a direction.
    if (!(n > 0.0f) || !std::isfinite(n)) return std::nullopt;
    return v * (1.0f / n);
}

engine::Visibility visibility_of(bool in_view) {
    return in_view ? engine::Visibility::inherited : engine::Visibility::hidden;
}

}  // namespace

std::optional<Frustum> frustum_of(const ::render::Camera3d& camera, const engine::GlobalTransform& at, float aspect) {
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = default_aspect;
    // The axes are normalised because a scaled camera transform would otherwise distort the
    // distances measured along them.
    const auto right = unit_of(at.x_axis), up = unit_of(at.y_axis), back = unit_of(at.z_axis);
    if (!right || !up || !back || !finite(at.translation)) return std::nullopt;
    Frustum f{at.translation, *right, *up, *back};
    if (const auto* p = std::get_if<::render::Perspective>(&camera.projection)) {
        f.tan_y = std::tan(p->fov_y / 2.0f);
        f.tan_x = f.tan_y * aspect;
        f.near = p->near;
        f.far = p->far;
        // Turns away a field of view of zero, whose planes would enclose nothing, and one just
        // past a half turn, whose tangent is negative.
        if (!(f.tan_y > 0.0f) || !std::isfinite(f.tan_x)) return std::nullopt;
    } else {
        const auto& o = std::get<::render::Orthographic>(camera.projection);
        f.perspective = false;
        f.half_h = o.half_height;
        f.half_w = o.half_height * aspect;
        f.near = o.near;
        f.far = o.far;
        if (!(f.half_h > 0.0f) || !std::isfinite(f.half_w)) return std::nullopt;
    }
    if (!(f.far > f.near)) return std::nullopt;
    return f;
}

// Signed distance past the worst plane, zero or less when inside. With both tangents 1, a point at
// x 5 and depth 3 gives (5 - 3) * 0.707, about 1.41. Beyond a corner this is less than the true
// distance, so the error keeps a body shown.
float outside(const Frustum& f, engine::Vec3 p) {
    const engine::Vec3 d = p - f.eye;
    const float x = engine::dot(d, f.right), y = engine::dot(d, f.up), depth = -engine::dot(d, f.back);
    float beyond = std::fmax(f.near - depth, depth - f.far);
    if (f.perspective) {
        // The side planes through the eye, their normals of unit length.
        const float kx = 1.0f / std::sqrt(1.0f + f.tan_x * f.tan_x);
        const float ky = 1.0f / std::sqrt(1.0f + f.tan_y * f.tan_y);
        beyond = std::fmax(beyond, (std::fabs(x) - f.tan_x * depth) * kx);
        beyond = std::fmax(beyond, (std::fabs(y) - f.tan_y * depth) * ky);
    } else {
        beyond = std::fmax(beyond, std::fabs(x) - f.half_w);
        beyond = std::fmax(beyond, std::fabs(y) - f.half_h);
    }
    // A point the camera's numbers cannot place is kept in view.
    return std::isnan(beyond) ? 0.0f : beyond;
}

bool in_view(const Frustum& f, engine::Vec3 at, float reach, bool was_in_view) {
    // A shown body gets extra room before it is hidden, so one resting on the edge does not
    // flicker.
    return outside(f, at) <= reach + (was_in_view ? view_hysteresis_m : 0.0f);
}

float reach_of(const config::Game& game, std::uint16_t kind) {
    const auto name = game.kinds.name(kind);
    const std::string kind_name = name ? std::string(*name) : std::string();
    // A model stands about two metres tall at scale 1; a primitive body
    // ends below its health bar.
    const float scale = models::scale_of(game, kind_name);
    const float height = std::fmax(bar_place(game, kind_name).first, std::isfinite(scale) ? 2.0f * scale : 0.0f);
    const float footprint = game.world ? game.world->unit_radius(kind_name) : 0.0f;
    // The larger extent counts, not the sum: a height of 3 and a radius of 0.5 give 3 plus the
    // margin.
    return std::fmax(height, std::isfinite(footprint) ? footprint : 0.0f) + view_margin_m;
}

void cull(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Query<const camera::RtsCamera, const ::render::Camera3d, const engine::GlobalTransform> cameras,
          engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
          engine::Query<engine::Entity, const UnitBody, engine::Opt<const engine::GlobalTransform>,
                        engine::Without<ViewCull>>
              fresh,
          engine::Query<engine::Entity, ViewCull, const engine::GlobalTransform, engine::Opt<engine::Visibility>>
              culled) {
    float aspect = default_aspect;
    {
        std::size_t n = 0;
        float found = default_aspect;
        for (auto [window] : windows) {
            ++n;
            // A window of zero height keeps the default aspect and avoids the division; a zero
            // width gives 0, which frustum_of replaces with the default.
            if (window.physical_height > 0)
                found = static_cast<float>(window.physical_width) / static_cast<float>(window.physical_height);
        }
        if (n == 1) aspect = found;
    }
    std::optional<Frustum> view;
    {
        std::size_t n = 0;
        for (auto [rts, camera, at] : cameras) {
            (void)rts;
            if (++n == 1) view = frustum_of(camera, at, aspect);
        }
        // With no such camera, or several, there is no single view to cull against.
        if (n != 1) view.reset();
    }

    // Bodies seen for the first time: their reach, and hidden at once when
    // they arrive out of view, so that their parts never get a renderable.
    for (auto [e, body, at] : fresh) {
        const scene::SceneUnit* u = scene->unit(body.unit);
        // Worked out once and kept in the mark; a unit already gone from the scene is measured as
        // kind 0.
        const float reach = reach_of(*game, u ? u->view.kind : std::uint16_t{0});
        // A body without a global transform yet cannot be placed, so it starts in view.
        const ViewCull mark{reach, !view || !at || in_view(*view, at->translation, reach, false)};
        auto entity = commands.entity(e);
        entity.insert(mark);
        if (!mark.in_view) entity.insert(engine::Visibility::hidden);
    }

    for (auto [e, mark, at, visibility] : culled) {
        const ViewCull& now = mark.read();
        const bool seen = !view || in_view(*view, at.translation, now.reach, now.in_view);
        // Leaving early here means the mark and the visibility are touched just when the answer
        // changes.
        if (seen == now.in_view) continue;
        mark.get().in_view = seen;
        if (visibility) visibility.set_if_changed(visibility_of(seen));
        else if (!seen) commands.entity(e).insert(engine::Visibility::hidden);
    }
}

}  // namespace client::battle::units
