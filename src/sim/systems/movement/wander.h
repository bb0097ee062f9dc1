// Where an idle opening guard strolls: a point within 3 m of its post that
// changes every 8 seconds, at a phase of its own, with no random generator
// so that it costs nothing to replay.
#pragma once

#include <optional>

#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::movement::wander {

struct Stroll {
    Vec2 point;
    // The point lies more than 0.5 m from the unit.
    bool away = false;

    bool operator==(const Stroll&) const = default;
};

// None for anything but a neutral unit of the opening guards' kind that has
// a finite post.
std::optional<Stroll> walk_to(const world::World& world, const state::State& state, const state::Unit& unit);

}  // namespace sim::systems::movement::wander
