// One whole match between computer players, with no window, network or
// server: the balance tool and the replay recorder are built on it, and the
// command-line runner prints its report. A run is deterministic: the same
// data, set-up and length give the same report.
//
//   auto report = play::runner::play(data, {{"a", "b", "c", "d"}, seed}, 30.0f);
//   if (!report) return report.error().message();
//   std::cout << play::runner::text(*report);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "sim/event.h"
#include "sim/game_match.h"

namespace sim::play::runner {

// One seat's line of the report.
struct SeatTally {
    std::uint8_t seat = 0;
    std::uint32_t level = 0;
    float xp = 0;
    float gold = 0;
    // Units of this seat that died.
    std::uint32_t losses = 0;
    // Deaths the events credit to this seat.
    std::uint32_t kills = 0;

    bool operator==(const SeatTally&) const = default;
};

struct Elimination {
    std::uint8_t seat = 0;
    std::uint64_t tick = 0;

    bool operator==(const Elimination&) const = default;
};

struct Report {
    std::vector<SeatTally> seats;  // in seat order
    std::vector<Elimination> eliminations;  // in the order the events came
    std::uint64_t ticks = 0;  // the match tick when the run stopped
    float minutes = 0;  // ticks / tick rate / 60
    std::optional<std::uint8_t> winner;  // absent unless finished with a winner
    bool finished = false;

    bool operator==(const Report&) const = default;
};

// Called after every tick with the match after it and the tick's events.
using Observer = std::function<void(const game_match::Match&, const std::vector<event::Event>&)>;

// Plays until the match finishes or `minutes` of match time have passed.
// The only error is the match's own set-up error.
core::Result<Report, game_match::SetupError> play(data::model::GameData data, game_match::Setup setup,
                                                  float minutes);
core::Result<Report, game_match::SetupError> play_observed(data::model::GameData data, game_match::Setup setup,
                                                           float minutes, const Observer& observer);

// Adds one tick's deaths to the tallies: a loss for the dead unit's seat, a
// kill for the killer's seat. Neutral sides and seats past the tallies count
// nowhere.
void tally(std::vector<SeatTally>& seats, const std::vector<event::Event>& events);

// The report for people, one fact per line:
//
//   seat 0: level 5, xp 1830.5, gold 212, kills 41, losses 37
//   ...
//   eliminated: seat 2 at tick 30127     ("eliminated: none" when nobody fell)
//   ticks: 36000
//   minutes: 30
//   finished: no
//   winner: none                         ("winner: seat 1" when someone won)
std::string text(const Report& report);

}  // namespace sim::play::runner
