// The seat's spawn pillars as production and the fighting rules see them:
// which spawn pads can produce while pillars lie fallen, how long a fallen
// pillar stays down, and which gate shields the pillars and gate towers
// behind it.
//
//   auto pads = production::pillars::working_pads(state, seat, base.spawn_pads);
//   float down_s = production::pillars::overload_seconds(world.data().structures.pillar, pillar.falls);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/model/world/structures.h"
#include "sim/state.h"
#include "sim/vec2.h"

namespace sim::systems::production::pillars {

// A pillar stands on a pad when it lies closer than this to it.
inline constexpr float pad_reach_m = 0.5f;

// The indices of the pads that can produce, ascending. A pad works when
// none of the seat's pillars stands on it, or when the first of them in id
// order that does is standing.
std::vector<std::size_t> working_pads(const state::State& state, std::uint8_t seat, std::span<const Vec2> pads);

// Seconds a spawn pillar stays down after a fall, `falls` being how often
// it fell before: the cooldown plus one step per earlier fall (a missing
// value counts 0), at most the maximum when one is set. The one formula for
// pillar downtime; the structure upkeep uses the same.
float overload_seconds(const data::model::world::Structure& pillar, std::uint32_t falls);

// The standing gate that shields a spawn pillar or gate tower: the first
// standing gate of its seat in id order. None for other kinds, or while the
// seat has no standing gate.
std::optional<state::Structure> shielded(const state::State& state, const state::Structure& structure);

}  // namespace sim::systems::production::pillars
