/*
 * Keeps the smoke and flame emitters in step with the set of burning buildings. Each frame `burn`
 * works out that set from the scene and hands it to `kindle`, which compares it with the tracker's
 * map and spawns or despawns only the difference. The tracker holds the entity ids between frames,
 * so an entry has to come and go together with its emitters.
 */
#include "client/battle/particles/burn.h"

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/particles/components.h"

#include <vector>

namespace client::battle::particles {

namespace rp = ::render::particles;

engine::Entity smoke_entity(engine::Commands& commands, const Kit& kit, engine::Handle<Effect> effect,
                            engine::Vec3 position) {
    return commands
        .spawn(rp::Emitter{effect}, rp::EffectImages{{kit.dot}}, rp::EffectProperties{}, rp::SpawnerState{},
               engine::Transform::from_translation(position),
               engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
        .id();
}

std::pair<engine::Entity, engine::Entity> ablaze(engine::Commands& commands, const Kit& kit, engine::Vec3 position) {
    const engine::Entity smoke = smoke_entity(commands, kit, kit.smoke, position);
    const engine::Entity flame = smoke_entity(commands, kit, kit.flames, position);
    return {smoke, flame};
}

void kindle(engine::Commands& commands, const Kit& kit, const std::map<sim::ids::StructureId, Burning>& now,
            Tracker& tracker) {
    for (auto it = tracker.smoke.begin(); it != tracker.smoke.end();) {
        if (now.contains(it->first)) {
            ++it;
            continue;
        }
        // Either may be gone already (the match's end took it): despawning
        // a missing entity does nothing.
        commands.entity(it->second.smoke).despawn();
        if (it->second.flame) commands.entity(*it->second.flame).despawn();
        // Erasing yields the next iterator, so the loop itself steps forward only past a fire that
        // stays.
        it = tracker.smoke.erase(it);
    }
    for (const auto& [id, b] : now) {
        const auto it = tracker.smoke.find(id);
        if (it == tracker.smoke.end()) {
            // A building first met when heavy gets smoke and flames in the same frame; a light one
            // keeps an empty flame, which the branch below can fill later.
            SmokeEmitters fire{smoke_entity(commands, kit, kit.smoke, b.position), std::nullopt};
            if (b.heavy) fire.flame = smoke_entity(commands, kit, kit.flames, b.position);
            tracker.smoke.emplace(id, fire);
        } else if (!it->second.flame && b.heavy) {
            it->second.flame = smoke_entity(commands, kit, kit.flames, b.position);
        }
    }
}

void burn(engine::Commands commands, engine::Res<scene::Scene> scene, engine::OptRes<Kit> kit,
          engine::OptRes<view::ViewRotation> rotation, engine::ResMut<Tracker> tracker) {
    // Without the kit the tracker is left as it is, and a building still burning once the kit
    // exists is lit then.
    if (!kit) return;
    const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
    kindle(commands, *kit, burning(*scene, turn), *tracker);
}

}  // namespace client::battle::particles
