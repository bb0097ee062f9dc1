// What a bot sees in one think: its own units whole, other seats' and
// neutral units only where its seat sees them this tick (save whether the
// centre's opening guards still stand), and the rest of the state (players,
// structures, camps, the boss) directly. Built once per
// think and shared by all its decisions.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "sim/fog.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::bot::view {

// Units as pointers into the state's unit map, in ascending id order.
using Units = std::vector<const state::Unit*>;

class View {
public:
    // Runs the seat's sight; world and state must outlive the view.
    View(const world::World& world, const state::State& state, std::uint8_t seat);

    const world::World& world;
    const state::State& state;
    fog::Sight sight;
    std::uint8_t seat;

    // Every unit of this seat.
    Units own_units() const;
    // The own units that take orders from their owner.
    Units obedient_units() const;
    // Units of other seats and neutral ones that the seat sees.
    Units enemy_units() const;
    // The enemy units that belong to a seat.
    Units enemy_players_units() const;
    // Hit points over maximum hit points, clamped to 0..1.
    float health(const state::Unit& unit) const;
    // Whether a neutral unit of the opening guards' kind stands anywhere.
    // Like the camps' guard lists, this is known without sight: every seat
    // knows where and when the centre's guards are raised, and that they
    // never come back; the seat's sight alone would forget them the moment
    // its units leave the centre.
    bool opening_guards_stand() const;
    // The seat's first standing wonder in id order.
    const state::Structure* wonder_of(std::uint8_t seat) const;
    // The seat's first standing gate in id order, if any.
    const state::Structure* gate_of(std::uint8_t seat) const;
};

// The mean of the largest group of points lying within `radius_m` of one
// point of the list, with that group's size; the first of equally large
// groups wins. None for an empty list.
std::optional<std::pair<Vec2, std::uint32_t>> densest(const std::vector<Vec2>& points, float radius_m);

// The mean position; none for an empty list.
std::optional<Vec2> centroid(const std::vector<Vec2>& points);

}  // namespace sim::bot::view
