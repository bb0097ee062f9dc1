// What the cue tables share: a kind's definition through the memory's
// cache, the frame's melee strikers by target, and the view position of a
// match point.
#pragma once

#include "client/audio/cues/cues.h"

namespace client::audio::cues::lookup {

const data::model::unit::UnitDef* def(const battle::Battlefield& field, Heard& heard, std::uint16_t kind);

// Indexes this frame's melee strikers (units with a target whose kind has
// a melee attack).
void index_strikers(const battle::Battlefield& field, Heard& heard);
// The nearest indexed striker of `target` within `reach` of `point`, ties
// to the lowest id; as Scene::melee_striker, without walking every unit.
const client::battle::scene::SceneUnit* striker(const battle::Battlefield& field, const Heard& heard,
                                                const sim::state::Target& target, sim::Vec2 point, float reach);

inline engine::Vec3 at(const battle::Battlefield& field, sim::Vec2 p, float height) {
    return field.rotation.to_world_at(p, height);
}

}  // namespace client::audio::cues::lookup
