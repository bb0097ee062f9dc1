/*
 * Animates tower crowns from the projectiles seen in the scene. `track` credits each new bolt or
 * orb to a tower and stores target and time in `Turrets::fired` under the structure's id.
 * `animate` and `nock` look that record up by climbing from a node to its crown and building, and
 * derive the pose, the burst and the bolt's visibility from the shot's age. `track` has to run
 * before `animate` in a frame, or the crystal's burst, tied to an age near zero, is missed.
 * `prepare` supplies the look without which `nock` adds no bolts.
 */
#include "client/battle/turrets/turrets.h"

#include "client/battle/shapes/projectiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "render/components.h"

namespace client::battle::turrets {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float tau = 2 * pi;
constexpr float infinite = std::numeric_limits<float>::infinity();

engine::Vec3 unit(engine::Vec3 v) {
    const float l = std::sqrt(engine::dot(v, v));
    // A zero vector is returned as it is instead of being divided by zero.
    return l > 0 ? v * (1.0f / l) : v;
}

bool is_projectile_of_a_tower(data::model::world::ShotKind kind) {
    return kind == data::model::world::ShotKind::Bolt || kind == data::model::world::ShotKind::Orb;
}

}  // namespace

float draw_time(const config::Game& game) {
    if (!game.world) return 1.15f;
    const auto& crowns = game.world->data().structures.crowns;
    const auto it = crowns.find("ballista");
    if (it == crowns.end()) return 1.15f;
    // The time left for drawing after the kick. The floor of 0.1 keeps the divisor in `recoil`
    // positive even for a very short reload.
    return std::fmax(it->second.attack.reload_s - kick_s, 0.1f);
}

render::Mesh bolt_mesh() { return shapes::bolt(render::Color::srgb(0.55f, 0.56f, 0.60f)); }

// Written as a negation so that a negative, NaN or infinite age (no shot known) counts as loaded.
bool loaded(float since) { return !(since >= 0 && since < hidden_s); }

// Brings an angle into [-pi, pi). `fmod` keeps the sign of its argument, so a negative remainder
// is lifted by a full turn: 3/2 pi becomes 5/2 pi, then 1/2 pi, and ends at -1/2 pi.
float wrap(float a) {
    float r = std::fmod(a + pi, tau);
    if (r < 0) r += tau;
    return r - pi;
}

float next_yaw(std::optional<float> current, std::optional<float> aim, float k, float limit) {
    if (!current) return aim.value_or(0.0f);
    if (!aim) return *current;
    const float d = std::clamp(wrap(*aim - *current) * k, -limit, limit);
    return wrap(*current + d);
}

Recoil recoil(float since, float draw_s) {
    // The negated test also catches NaN; an infinite age means no shot. Both give the rest pose.
    if (!(since >= 0) || std::isinf(since)) return {0, 1};
    if (since < kick_s)
        return {-0.14f * std::exp(-10 * since), 1 + 0.08f * std::exp(-8 * since) * std::cos(4.5f * tau * since)};
    // The draw then runs from (0, 1) to (-0.06, 0.86) and stays there until the next shot; halfway
    // it is (-0.03, 0.93).
    const float u = std::clamp((since - kick_s) / draw_s, 0.0f, 1.0f);
    return {-0.06f * u, 1 - 0.14f * u};
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<render::Mesh>> meshes,
             engine::OptResMut<engine::Assets<render::StandardMaterial>> materials) {
    if (!meshes || !materials) return;
    render::StandardMaterial m;
    m.base_color = render::Color::linear(1, 1, 1, 1);
    m.perceptual_roughness = 0.8f;
    commands.insert_resource(TurretLook{meshes->add(bolt_mesh()), materials->add(m)});
}

void reset(engine::ResMut<Turrets> turrets) {
    // Dropping the stored yaws also makes each pivot snap to its first aim again instead of
    // turning from an old one.
    turrets->fired.clear();
    turrets->seen.clear();
    turrets->yaw.clear();
}

void track(engine::Res<scene::Scene> scene, engine::Res<engine::Time> time, engine::ResMut<Turrets> turrets) {
    const float now = static_cast<float>(time->elapsed_secs());
    const auto& shots = scene->projectiles;
    auto present = [&](std::uint32_t id) {
        // The binary search needs the scene's projectiles sorted by id.
        auto it = std::lower_bound(shots.begin(), shots.end(), id,
                                   [](const auto& e, std::uint32_t k) { return e.first < k; });
        return it != shots.end() && it->first == id;
    };
    // A projectile that left the picture and comes back counts as new.
    auto& t = turrets.read();
    bool stale = false;
    for (auto id : t.seen)
        if (!present(id)) stale = true;
    // Erased only after the loop over `seen` has finished, and only when something is stale, so an
    // unchanged set is not written to.
    if (stale) std::erase_if(turrets->seen, [&](std::uint32_t id) { return !present(id); });

    for (const auto& [pid, shot] : shots) {
        if (turrets.read().seen.contains(pid)) continue;
        // Marked before the kind and distance tests, so each projectile is judged once, in the
        // frame it appears. A later pass close to another tower does not count as that tower's
        // shot.
        turrets->seen.insert(pid);
        if (!is_projectile_of_a_tower(shot.kind)) continue;
        const sim::Vec2 p = scene::metres(shot.pos);
        for (const auto& [sid, s] : scene->structures) {
            if (s.kind != sim::state::StructureKind::Tower || !s.standing) continue;
            const sim::Vec2 c = scene::metres(s.pos);
            if (std::hypot(p.x - c.x, p.y - c.y) > shot_radius_m) continue;
            // The first standing tower within the radius gets the shot, in the scene's order and
            // not by distance. A newer shot overwrites the older one and restarts its age.
            turrets->fired[sid.value] = Shot{shot.target, now};
            break;
        }
    }
}

void animate(engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
             engine::ResMut<Turrets> turrets,
             engine::Query<engine::Entity, const kit::KitNode, engine::Transform, const engine::GlobalTransform,
                           const engine::Parent>
                 nodes,
             engine::Query<const Turret, const engine::GlobalTransform, const engine::Parent> crowns,
             engine::Query<const structures::Building> buildings, engine::MessageWriter<particles::Flare> flares) {
    const float dt = static_cast<float>(time->delta_secs());
    const float now = static_cast<float>(time->elapsed_secs());
    const float draw_s = draw_time(*game);
    // Exponential smoothing makes the turn independent of the frame rate: a frame as long as
    // `turn_smoothing_s` covers 1 - 1/e, about 63 %, of the way.
    const float k = 1 - std::exp(-dt / turn_smoothing_s);
    const float spin = now / spin_s * tau;
    // Uses the spin's angle, so the crystal rises and falls once per turn.
    const float bob = bob_m * std::sin(spin);
    const float limit = turn_limit * dt;

    for (auto [n, node, tf, world, parent] : nodes) {
        // The node's parent must be a crown and the crown's parent a building; nodes of other
        // props drop out here.
        auto crown = crowns.get(parent.entity);
        if (!crown) continue;
        const auto& [turret, crown_world, crown_parent] = *crown;
        auto building = buildings.get(crown_parent.entity);
        if (!building) continue;
        const std::uint32_t id = std::get<0>(*building).id;

        std::optional<sim::state::Target> target;
        // Stands for no shot yet: the swell below becomes exactly 1 and `recoil` gives the rest
        // pose.
        float since = infinite;
        if (auto it = turrets.read().fired.find(id); it != turrets.read().fired.end()) {
            target = it->second.target;
            since = now - it->second.at_s;
        }
        const engine::Transform& rest = node.rest;

        if (turret.crystal && (node.tag == "Ring" || node.tag == "Crystal")) {
            const bool crystal = node.tag == "Crystal";
            // A shot swells the parts to 1.3 times their size, decaying from there. The floor of 0
            // keeps a negative age from swelling them further.
            const float swell = 1 + 0.3f * std::exp(-6 * std::fmax(since, 0.0f));
            // Built from the rest pose every frame, so offsets and scales do not pile up.
            engine::Transform next = rest;
            next.rotation = engine::Quat::from_axis_angle({0, 1, 0}, crystal ? spin : -spin) * rest.rotation;
            if (crystal) next.translation = rest.translation + engine::Vec3{0, bob, 0};
            next.scale = rest.scale * swell;
            tf.set_if_changed(next);
            // The shot was recorded this frame (its age is 0; a frame later
            // it is about one frame time, give or take the rounding of the
            // two float clocks, so half a frame is the safe cut): one burst.
            if (crystal && since >= 0 && since < 0.5f * dt) {
                flares.write({flare_tint, {world.translation.x, world.translation.y, world.translation.z}});
            }
            continue;
        }
        if (turret.crystal || node.tag != "Pivot") continue;

        std::optional<float> aim;
        if (target) {
            // If the target can no longer be found, `aim` stays empty and the pivot keeps its yaw.
            if (auto at = scene->target_at(*target)) {
                const engine::Vec3 d = rotation->to_world(*at) - crown_world.translation;
                // Projecting onto the crown's axes gives the direction in the crown's own frame,
                // so a rotated building needs no extra correction. The axes are normalised because
                // a scaled crown would distort the angle.
                const engine::Vec3 local{engine::dot(d, unit(crown_world.x_axis)), engine::dot(d, unit(crown_world.y_axis)),
                                         engine::dot(d, unit(crown_world.z_axis))};
                // Yaw 0 faces local +z, and a target along local +x gives a quarter turn.
                aim = std::atan2(local.x, local.z);
            }
        }
        std::optional<float> current;
        if (auto it = turrets.read().yaw.find(n); it != turrets.read().yaw.end()) current = it->second;
        const float e = next_yaw(current, aim, k, limit);
        if (!current || *current != e) turrets->yaw[n] = e;

        const Recoil r = recoil(since, draw_s);
        engine::Transform next = rest;
        next.rotation = engine::Quat::from_axis_angle({0, 1, 0}, e) * rest.rotation;
        // Moves along the facing direction; `recoil` returns a negative kick, so the crown slides
        // backwards from its aim.
        next.translation = rest.translation + engine::Vec3{std::sin(e), 0, std::cos(e)} * r.kick;
        next.scale = {r.squeeze * rest.scale.x, rest.scale.y, rest.scale.z};
        tf.set_if_changed(next);
    }
}

void nock(engine::Commands commands, engine::OptRes<TurretLook> look, engine::Res<Turrets> turrets,
          engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const kit::KitNode, const engine::Parent, engine::Without<Nocked>> pivots,
          engine::Query<const Turret> crowns, engine::Query<const engine::Parent> parents,
          engine::Query<const structures::Building> buildings,
          engine::Query<engine::Entity, const engine::Parent, engine::Visibility, engine::With<Loaded>> bolts) {
    // Only adding bolts needs the look. The visibility pass below runs regardless.
    if (look) {
        for (auto [n, node, parent] : pivots) {
            if (node.tag != "Pivot") continue;
            auto crown = crowns.get(parent.entity);
            if (!crown || std::get<0>(*crown).crystal) continue;
            // The quarter turn about x takes the mesh's +y to +z, the way a pivot at yaw 0 faces.
            // As a child of the pivot, the bolt follows its yaw and recoil.
            const engine::Transform tf{{0, 0.2f, 0.3f}, engine::Quat::from_axis_angle({1, 0, 0}, pi / 2),
                                       {0.6f, 0.6f, 0.6f}};
            commands.spawn(Loaded{}, render::Mesh3d{look->mesh},
                           render::MeshMaterial<render::StandardMaterial>{look->material}, tf,
                           engine::Visibility::inherited)
                .set_parent(n);
            // The marker goes on the pivot, and the query's `Without<Nocked>` then leaves it out,
            // so each pivot gets a single bolt.
            commands.entity(n).insert(Nocked{});
        }
    }
    const float now = static_cast<float>(time->elapsed_secs());
    for (auto [bolt, pivot, visibility] : bolts) {
        // Stays infinite if a link in the chain from pivot to crown to building is missing or no
        // shot is recorded, and the bolt is then shown.
        float since = infinite;
        if (auto crown = parents.get(pivot.entity)) {
            const engine::Entity crown_entity = std::get<0>(*crown).entity;
            if (auto building = parents.get(crown_entity)) {
                if (auto b = buildings.get(std::get<0>(*building).entity)) {
                    const auto it = turrets->fired.find(std::get<0>(*b).id);
                    if (it != turrets->fired.end()) since = now - it->second.at_s;
                }
            }
        }
        visibility.set_if_changed(loaded(since) ? engine::Visibility::inherited : engine::Visibility::hidden);
    }
}

}  // namespace client::battle::turrets
