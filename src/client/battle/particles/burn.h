// Burning buildings: below half their hit points they smoke, below a
// quarter flames rise with the smoke. The fire emitters are long-lived
// entities spawned when a building starts to burn and despawned when it
// stops (repaired, fallen, out of sight); everything left goes with the
// match. `smoke_entity` also serves other effects that set a place alight.
#pragma once

#include "client/battle/particles/kit.h"
#include "client/battle/particles/tracker.h"
#include "client/battle/scene/scene.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

#include <utility>

namespace client::battle::particles {

// One emitter of `effect` drawing the kit's dot at `position`, gone on
// leaving the match.
engine::Entity smoke_entity(engine::Commands& commands, const Kit& kit, engine::Handle<Effect> effect,
                            engine::Vec3 position);
// Smoke, then flames, at one place: (smoke, flame).
std::pair<engine::Entity, engine::Entity> ablaze(engine::Commands& commands, const Kit& kit, engine::Vec3 position);

// One frame of the fires against this frame's burning set: put out what no
// longer burns, light what starts, add flames to smoke that turned heavy.
// A flame, once lit, stays while the building burns at all.
void kindle(engine::Commands& commands, const Kit& kit, const std::map<sim::ids::StructureId, Burning>& now,
            Tracker& tracker);

void burn(engine::Commands commands, engine::Res<scene::Scene> scene, engine::OptRes<Kit> kit,
          engine::OptRes<view::ViewRotation> rotation, engine::ResMut<Tracker> tracker);

}  // namespace client::battle::particles
