/*
 * Keeps one wall of light per level in step with the avatars held at that level's centre. raise
 * reduces the scene's players to a map of held levels, moves the strength of the standing fields
 * up or down, despawns those that have faded out, and then spawns a wall for a held level that has
 * none. The Field component carries the strength and the material handle from frame to frame, and
 * the same strength is copied into the material.
 */
#include "client/island/field/field.h"

#include <algorithm>
#include <set>

#include "client/island/layout.h"
#include "client/states/app_state.h"
#include "client/veil/veil.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/particles/components.h"

namespace client::island::field {

namespace {

veil::VeilMaterial veil_of(float strength) {
    auto v = veil::material(render::Color::srgb(0.95f, 0.6f, 0.2f, 1), 1.4f, 1.0f, 0.85f);
    v.extension.settings.strength = strength;
    return v;
}

}  // namespace

std::map<std::uint32_t, double> holds(const battle::scene::Scene& scene, std::uint32_t tick_rate) {
    std::map<std::uint32_t, double> out;
    if (!scene.frame) return out;
    // A tick rate of 0 counts as 1, which keeps the division below finite.
    const double rate = static_cast<double>(std::max<std::uint32_t>(tick_rate, 1));
    using State = sim::state::AvatarState;
    for (const auto& p : scene.frame->players) {
        const auto* held = std::get_if<State::Held>(&p.avatar.value);
        if (!held) continue;
        // `until` and the scene time are both in ticks: until 130 at time 100 with 20 ticks a
        // second leaves 1.5 s.
        const double left = (static_cast<double>(held->until) - scene.time) / rate;
        if (!(left > 0)) continue;
        auto [it, fresh] = out.emplace(held->level, left);
        // A second avatar held on the same level only lengthens the entry, so the map keeps one
        // per level.
        if (!fresh) it->second = std::max(it->second, left);
    }
    return out;
}

float next_strength(float strength, bool held, float dt) {
    // With dt 0.1 a held field goes from 0 to 0.25 and a released one from 1 to 0.84. A new hold
    // during the fade climbs on from the strength reached.
    return std::clamp(strength + (held ? grow_per_s : -fade_per_s) * dt, 0.0f, 1.0f);
}

engine::Vec3 base_of(const config::Game& game, std::uint32_t level) {
    const auto& data = game.world->data();
    const sim::Vec2 p = sim::map::island::position(data, sim::map::island::Spot{sim::map::island::Spot::Centre{level}});
    return layout::world_point(game, level, p, 0.5f);
}

void raise(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::OptRes<battle::particles::Kit> kit, engine::Res<engine::Time> time,
           engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<veil::VeilMaterial>> materials,
           engine::Query<engine::Entity, Field> fields) {
    if (!game->world) return;
    const auto active = holds(*scene, game->world->tick_rate());
    const auto dt = static_cast<float>(time->delta_secs());
    std::set<std::uint32_t> standing;
    for (auto [e, field] : fields) {
        Field f = field.read();
        f.held = active.contains(f.level);
        const float s = next_strength(f.strength, f.held, dt);
        // The material is fetched for writing only when the strength moved; a fully grown field
        // leaves it alone.
        if (s != f.strength)
            if (auto* m = materials->get_mut(f.material)) m->extension.settings.strength = s;
        f.strength = s;
        field.set_if_changed(f);
        // A field despawned below is listed too, which costs nothing: it is not held, so the spawn
        // loop has no entry for its level.
        standing.insert(f.level);
        if (s <= 0 && !f.held) commands.entity(e).despawn();
    }
    const float radius = game->world->data().rules.match.hold_field_radius_m;
    for (const auto& [level, left] : active) {
        (void)left;
        if (standing.contains(level)) continue;
        // Each wall gets its own material, so fading one level does not dim another. It starts at
        // 0 and grows from the next run on.
        const auto material = materials->add(veil_of(0));
        const engine::Entity wall =
            commands
                .spawn(Field{material, level, 0, true}, render::Mesh3d{meshes->add(veil::wall(radius, wall_height))},
                       render::MeshMaterial<veil::VeilMaterial>{material},
                       engine::Transform::from_translation(base_of(*game, level)), render::Visibility::inherited,
                       render::NotShadowCaster{}, render::NotShadowReceiver{},
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
                .id();
        // The sparks are optional. As a child of the wall their offset counts from its foot, 0.4 m
        // up.
        if (kit) {
            namespace rp = ::render::particles;
            commands
                .spawn(rp::Emitter{kit->embers}, rp::EffectImages{{kit->dot}}, rp::EffectProperties{},
                       rp::SpawnerState{}, engine::Transform::from_translation({0, 0.4f, 0}),
                       render::Visibility::inherited)
                .set_parent(wall);
        }
    }
}

}  // namespace client::island::field
