// A seat's hero levels: when a seat may level up and why not, the level-up
// itself (the avatar is held on the island for a while and a hero card may
// be offered), the choice of a card, and the hit points a chosen card gives
// the seat's army and buildings at once.
//
// The tick runs `advance` after the phase rules and before the avatar rules
// and production. The level-up and card orders and the client's HUD use the
// functions below directly:
//
//   if (auto why = levels::refusal(world, player)) return reject(*why);
//   const std::uint32_t next = player.level + 1;
//   const std::uint64_t until = levels::release(world, state.level_holds, state.tick, next);
//   state.level_holds.emplace(next, until);   // the first seat fixes it
//   auto up = levels::level_up(world, state.tick, player, until);
//
//   auto pick = levels::choose(world, state.tick, player, option);
//   if (pick.chosen) state = levels::strengthen_for(world, std::move(state), std::vector<event::Event>{*pick.chosen});
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::levels {

// Level number -> the tick at which avatars held for reaching it go free.
using LevelHolds = std::map<std::uint32_t, std::uint64_t>;

struct Advanced {
    state::State state;
    std::vector<event::Event> events;
};

struct PlayerAdvanced {
    state::PlayerState player;
    // At most one CardChosen, then at most one LevelReached.
    std::vector<event::Event> events;
};

struct LevelledUp {
    state::PlayerState player;
    event::Event::LevelReached reached;
};

struct Chosen {
    state::PlayerState player;
    // Absent when nothing was chosen; the player is then unchanged.
    std::optional<event::Event::CardChosen> chosen;
};

// One tick of level progression for every seat, in player order: the card
// chosen for a seat whose choice ran out of time, the automatic level-up of
// a seat that has earned one (unless levels are taken by order only), and
// the hit points the chosen cards give. Changes `players`, `level_holds`,
// `units` and `structures`.
Advanced advance(const world::World& world, state::State state);

// The same for one seat. `holds` is read and, when the seat is the first to
// reach its new level, written.
PlayerAdvanced advance_player(const world::World& world, std::uint64_t now, state::PlayerState player,
                              LevelHolds& holds);

// Why the seat cannot level up now, or none when it can. The reasons are
// tested in a fixed order and the first that applies is given.
std::optional<std::string> refusal(const world::World& world, const state::PlayerState& player);

// Whether the seat can level up now: exactly when there is no refusal.
bool ready(const world::World& world, const state::PlayerState& player);

// The tick at which avatars held for reaching `level` go free: the one fixed
// by the first seat to reach it, else a full hold from `now`. Does not store
// it; the caller does, so that a refused order leaves no trace.
std::uint64_t release(const world::World& world, const LevelHolds& holds, std::uint64_t now, std::uint32_t level);

// The seat one level higher, its avatar held until max(now, `release_at`).
// A card of the new level, if the hero has one, waits to be chosen until a
// full hold from `now`; a choice still open from an earlier level is
// dropped. The production budget restarts; experience is not spent.
// Call only when `ready`.
LevelledUp level_up(const world::World& world, std::uint64_t now, state::PlayerState player,
                    std::uint64_t release_at);

// Takes the open card choice: option 0 is the light card, 1 the dark one.
// Nothing happens when no choice is open, the option is neither, or the hero
// has no card of that level on that path.
Chosen choose(const world::World& world, std::uint64_t now, state::PlayerState player, std::uint64_t option);

// For every CardChosen among `events`, in order, the seat's units and
// standing structures gain the hit points the card adds to their maximum.
// Events of other kinds, seats without a player and cards their hero does
// not have change nothing.
state::State strengthen_for(const world::World& world, state::State state, std::span<const event::Event> events);

}  // namespace sim::systems::levels
