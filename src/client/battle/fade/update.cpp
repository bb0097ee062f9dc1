/*
 * Decides each frame which objects fade and which units are hidden. update builds a camera
 * projection, projects the units once into a list sorted by screen x, and runs every measured root
 * against that list through hides. Each call also appends the units it finds blocked to one shared
 * list, so the x-ray flags can be set only after the loop over roots is done. Fade amounts live on
 * the entities and move a step per frame; the veil level is derived from them.
 */
#include "client/battle/fade/update.h"

#include <algorithm>
#include <cmath>

namespace client::battle::fade {

std::optional<ClipCamera> ClipCamera::of(const render::Camera3d& camera, const engine::GlobalTransform& world,
                                         float aspect) {
    auto view = sight::invert(world);
    // Written as a negated comparison so that a NaN aspect is refused too; project divides by the
    // aspect.
    if (!view || !(aspect > 0.0f) || !std::isfinite(aspect)) return std::nullopt;
    return ClipCamera{*view, camera, aspect, world.translation};
}

Clip ClipCamera::project(engine::Vec3 p) const {
    const engine::Vec3 l = view.apply(p);
    if (const auto* persp = std::get_if<render::Perspective>(&lens.projection)) {
        const float f = 1.0f / std::tan(persp->fov_y / 2.0f);
        const float n = persp->near, fa = persp->far;
        // The camera looks along its own -z, so w = -l.z is the depth. After division by w, depth
        // runs from -1 at the near plane to 1 at the far plane: l.z = -n gives z = -n and w = n.
        return {f / aspect * l.x, f * l.y, (fa + n) / (n - fa) * l.z + 2.0f * fa * n / (n - fa), -l.z};
    }
    const auto& o = std::get<render::Orthographic>(lens.projection);
    const float hh = o.half_height, hw = hh * aspect;
    return {l.x / hw, l.y / hh, -2.0f / (o.far - o.near) * l.z - (o.far + o.near) / (o.far - o.near), 1.0f};
}

std::vector<SightPoint> sight_points(const scene::Scene& scene, const view::ViewRotation& rotation,
                                     const ClipCamera& camera) {
    std::vector<SightPoint> out;
    out.reserve(scene.units.size());
    for (const scene::SceneUnit& u : scene.units) {
        const engine::Vec3 w = rotation.to_world_at(u.pos, 1.0f);
        const Clip c = camera.project(w);
        // At w = 0 the division fails, and behind the eye it would mirror the point back onto the
        // screen.
        if (c.w > 0.0f) out.push_back({c, u.id, w, c.x / c.w, c.y / c.w});
    }
    // hides runs a binary search over sx, so its result depends on this order.
    std::stable_sort(out.begin(), out.end(), [](const SightPoint& a, const SightPoint& b) { return a.sx < b.sx; });
    return out;
}

bool hides(const ClipCamera& camera, const Bulk& bulk, const sight::Pieces* pieces,
           std::span<const SightPoint> points, std::vector<sim::ids::UnitId>& hidden) {
    if (points.empty()) return false;
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY, near = INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 p{(corner & 1) ? bulk.max[0] : bulk.min[0], (corner & 2) ? bulk.max[1] : bulk.min[1],
                             (corner & 4) ? bulk.max[2] : bulk.min[2]};
        const Clip c = camera.project(p);
        // With a corner level with or behind the eye, the projected corners no longer enclose the
        // object on screen, so it is taken to hide nothing.
        if (!(c.w > 0.0f)) return false;
        lx = std::fmin(lx, c.x / c.w);
        ly = std::fmin(ly, c.y / c.w);
        hx = std::fmax(hx, c.x / c.w);
        hy = std::fmax(hy, c.y / c.w);
        near = std::fmin(near, c.w);
    }
    if (lx > 1.0f || ly > 1.0f || hx < -1.0f || hy < -1.0f) return false;
    const engine::Vec3 lo{bulk.min[0], bulk.min[1], bulk.min[2]}, hi{bulk.max[0], bulk.max[1], bulk.max[2]};
    const engine::Vec3 slack{0.01f, 0.01f, 0.01f};
    bool any = false;
    // Jumps to the first unit that can lie in the object's columns; the loop stops past the last.
    // With lx = 0.10 and hx = 0.20, units from 0.06 to 0.24 are looked at.
    const auto first = std::lower_bound(points.begin(), points.end(), lx - screen_margin,
                                        [](const SightPoint& p, float x) { return p.sx < x; });
    for (auto it = first; it != points.end() && it->sx <= hx + screen_margin; ++it) {
        const SightPoint& s = *it;
        if (s.sy < ly - screen_margin || s.sy > hy + screen_margin) continue;
        // A unit must be deeper than the nearest corner: with near = 20, it needs a w above 20.6.
        // This cheap test spares units in front of the object the line tests below.
        if (!(s.clip.w > near + depth_margin)) continue;
        // Without pieces the world box is the test; with them, a box a
        // little larger than it first (the pieces' own rounding may reach
        // its faces), since most lines miss it.
        const bool blocked = pieces ? sight::crosses_box(lo - slack, hi + slack, camera.eye, s.world) &&
                                          pieces->block(camera.eye, s.world)
                                    : sight::crosses_box(lo, hi, camera.eye, s.world);
        if (!blocked) continue;
        any = true;
        hidden.push_back(s.unit);
    }
    return any;
}

bool is_tree(const kit::KitProp* prop) { return prop && prop->name.starts_with("Tree"); }

void update(engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation, engine::Res<config::Game> game,
            engine::Res<net::MatchInfo> info, engine::Res<engine::Time> time,
            engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform> cameras,
            engine::Query<const render::Window, engine::With<render::PrimaryWindow>> windows,
            engine::Query<const Bulk, engine::Opt<const sight::Pieces>, Veiled, VeilProgress,
                          engine::Opt<const kit::KitProp>, engine::Opt<const Steady>>
                roots,
            engine::Query<const units::UnitBody, Xrayed> bodies) {
    std::optional<ClipCamera> camera;
    bool on_island = false;
    int count = 0;
    float aspect = 16.0f / 9.0f;
    // A window with a zero side, which would spoil the division, leaves the 16:9 default in place.
    for (auto [window] : windows)
        if (window.physical_width > 0 && window.physical_height > 0)
            aspect = static_cast<float>(window.physical_width) / static_cast<float>(window.physical_height);
    for (auto [rts, lens, world] : cameras) {
        ++count;
        camera = ClipCamera::of(lens, world, aspect);
        on_island = rts.on_island;
    }
    // Without exactly one usable camera the frame is skipped, and veils and x-ray flags stay as
    // they were.
    if (count != 1 || !camera) return;

    std::vector<SightPoint> points;
    std::vector<Ground> walkers;
    // On the island both lists stay empty, so no object has a reason to fade: veils ease back to
    // solid and every unit's hidden flag is cleared.
    if (!on_island) {
        points = sight_points(*scene, *rotation, *camera);
        walkers = woods_walkers(*scene, info->seat, *game, *rotation);
    }
    const float seconds = static_cast<float>(time->delta_secs());
    std::vector<sim::ids::UnitId> hidden;
    for (auto [bulk, pieces, veiled, progress, prop, steady] : roots) {
        const float height = bulk.max[1] - bulk.min[1];
        bool fade = false;
        if (height >= least_height_m) {
            // hides runs for steady roots and for trees near walkers as well, because it also
            // fills the hidden list. Folding it into a short-circuited condition would lose units
            // from that list.
            if (hides(*camera, bulk, pieces, points, hidden)) fade = true;
            if (is_tree(prop) && near_walker({bulk.min[0], bulk.max[0], bulk.min[2], bulk.max[2]}, walkers))
                fade = true;
        }
        // Steady blocks only the object's own fade. From 0, rising frames of 0.05 s give amounts
        // 0.2 and 0.4, which show as levels 1 and 2.
        const float amount = eased(progress.read().amount, fade && !steady, seconds);
        progress.set_if_changed(VeilProgress{amount});
        veiled.set_if_changed(Veiled{veil_level(amount)});
    }
    // Sorted for the binary search below. A unit behind several objects appears several times,
    // which the search does not mind.
    std::sort(hidden.begin(), hidden.end());
    for (auto [body, xrayed] : bodies)
        xrayed.set_if_changed(Xrayed{std::binary_search(hidden.begin(), hidden.end(), body.unit)});
}

}  // namespace client::battle::fade
