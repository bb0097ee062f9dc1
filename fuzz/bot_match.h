// The match the command targets start from, and that their seeds are taken
// from: the default data, seed 0, bots in every seat, played past the
// opening so that units stand in the field.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sim/command.h"
#include "sim/event.h"
#include "sim/game_match.h"

namespace fuzz {

inline constexpr std::uint64_t bot_ticks = 800;

// Called before each tick with the bots' commands for it, and after it with
// the match and the tick's events.
struct BotWatch {
    std::function<void(const std::vector<sim::command::Commanded>&)> commands;
    std::function<void(const sim::game_match::Match&, const std::vector<sim::event::Event>&)> ticked;
};

// The match after `ticks` ticks; aborts when the default data does not load.
sim::game_match::Match bot_match(std::uint64_t ticks = bot_ticks, const BotWatch& watch = {});

}  // namespace fuzz
