// The battle scenarios the benchmarks share, on the shipped data and map in
// the battle phase: long marches through the gates, a brawl of all four
// seats at the centre, a siege of one gate, and a scripted match whose
// avatars stand on pedestals so production runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/command.h"
#include "sim/game_match.h"
#include "sim/state.h"

namespace bench_scenarios {

using sim::command::Commanded;
using sim::game_match::Match;
using sim::ids::UnitId;
using sim::state::State;

inline constexpr std::uint8_t seats = 4;

// One hero per seat, seat 0 first.
const std::vector<std::string>& heroes();

// The match in its first battle tick, made once; `error` says why not.
struct Prepared {
    std::optional<Match> match;
    std::string error;
};
const Prepared& battle_match();

// A scenario's first state and what the players order in each tick of an
// episode (the tick's number within the episode and the state before it).
struct Scenario {
    std::optional<Match> start;
    std::function<std::vector<Commanded>(std::uint64_t, const State&)> orders;
    std::uint64_t episode = 300;
    std::string error;
};

Scenario marches(std::size_t count);
Scenario brawl(std::size_t count);
Scenario siege(std::size_t count);
Scenario full_match();

// The brawl's armies placed on a match in its battle phase, and their first
// orders (each seat's units attack-move to the centre).
struct Placed {
    std::vector<Commanded> first;
    std::string error;
};
Placed place_brawl(Match& match, std::size_t count);

// The seat's units, ids ascending.
std::vector<UnitId> units_of(const State& s, std::uint8_t seat);

}  // namespace bench_scenarios
