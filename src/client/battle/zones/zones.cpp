/*
 * Builds the spawn rings as hidden entities when the battle is set up and afterwards changes
 * nothing but their visibility. spawn_areas takes each area's points from the simulation, has
 * ring_of reduce them to a circle in match coordinates, and turns the centre into world space for
 * the mesh's transform. The SpawnRing tag stored with each mesh carries the seat and area index
 * that shown later checks against the selection, so the index must mean the same pillar in both
 * places.
 */
#include "client/battle/zones/zones.h"

#include <cmath>
#include <numbers>

#include "client/battle/shapes/shapes.h"
#include "client/battle/units/looks.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"
#include "sim/systems/production/muster.h"

namespace client::battle::zones {

Ring ring_of(const std::vector<sim::Vec2>& points) {
    Ring r;
    // Without points there is no mean: returning here avoids a division by zero and leaves the
    // radius at 0.
    if (points.empty()) return r;
    for (const auto& p : points) {
        r.centre.x += p.x;
        r.centre.y += p.y;
    }
    r.centre.x /= static_cast<float>(points.size());
    r.centre.y /= static_cast<float>(points.size());
    // A second pass, because distances need the finished mean. For (0,0), (6,0), (0,3) the centre
    // is (2,1) and the farthest point, (6,0), gives a radius of about 4.12.
    for (const auto& p : points)
        r.radius = std::fmax(r.radius, std::hypot(p.x - r.centre.x, p.y - r.centre.y));
    return r;
}

render::Color ring_colour(std::uint8_t seat, std::uint8_t local_seat) {
    return seat == local_seat ? units::own_colour() : units::seat_colour(seat);
}

void spawn_areas(engine::Commands& commands, Stores stores, const config::Game& game, const net::MatchInfo& info,
                 const view::ViewRotation& rotation) {
    if (!game.world) return;
    const std::size_t seats = game.world->map().bases.size();
    for (std::size_t s = 0; s < seats; ++s) {
        const auto seat = static_cast<std::uint8_t>(s);
        const render::Color c = ring_colour(seat, info.seat);
        render::StandardMaterial m;
        m.base_color = render::Color::srgb(c.r, c.g, c.b, 0.3f);
        m.alpha_mode = render::AlphaMode::blend;
        m.unlit = true;
        m.culling = render::Culling::none;
        // One material per seat, shared by all of that seat's rings.
        const auto material = stores.materials.add(m);
        const auto areas = sim::systems::production::muster::spawn_area(*game.world, seat);
        for (std::size_t k = 0; k < areas.size(); ++k) {
            const Ring r = ring_of(areas[k]);
            const auto mesh = stores.meshes.add(shapes::annulus(r.radius - 0.14f, r.radius, 64));
            engine::Vec3 at = rotation.to_world(r.centre);
            at.y = 0.06f;
            // The quarter turn about x takes +z to +y, so a ring built in the xy plane lies flat
            // on the ground.
            const engine::Transform tf{at, engine::Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2),
                                       {1, 1, 1}};
            commands.spawn(SpawnRing{k, seat}, engine::Visibility::hidden, render::Mesh3d{mesh},
                           render::MeshMaterial<render::StandardMaterial>{material}, tf, render::NotShadowCaster{},
                           render::NotShadowReceiver{},
                           engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
        }
    }
}

bool shown(const SpawnRing& ring, const units::Selection& selection, std::uint8_t local_seat) {
    // Area indices start at 0 for each seat, so the pillar number alone would also match other
    // seats' rings.
    return ring.seat == local_seat && selection.pillars.contains(ring.pillar);
}

void show_rings(engine::Res<units::Selection> selection, engine::Res<net::MatchInfo> info,
                engine::Query<const SpawnRing, engine::Visibility> rings) {
    for (auto [ring, visibility] : rings) {
        // Runs over all rings but writes only on a difference, so unchanged rings are not marked
        // as changed.
        visibility.set_if_changed(shown(ring, *selection, info->seat) ? engine::Visibility::inherited
                                                                     : engine::Visibility::hidden);
    }
}

}  // namespace client::battle::zones
