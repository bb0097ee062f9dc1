// What the server tests share: the default content, its kind table, a fresh
// match on it, and a few small lookups in a state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/kinds.h"
#include "sim/game_match.h"
#include "sim/state.h"

namespace server_test {

const data::model::GameData& default_data();
const protocol::kinds::Kinds& default_kinds();
// One hero per seat, seat 0 first.
const std::vector<std::string>& heroes();

// A match on the default content in its first tick.
sim::game_match::Match fresh_match(std::uint64_t seed = 7);

// The first structure of this kind and seat (ids ascending).
const sim::state::Structure& structure_of(const sim::state::State& state, sim::state::StructureKind kind,
                                          std::uint8_t seat);

// Places a unit with the match's own edit; the test fails when it is refused.
sim::ids::UnitId place(sim::game_match::Match& match, std::uint8_t seat, const std::string& kind, sim::Vec2 at);

}  // namespace server_test
