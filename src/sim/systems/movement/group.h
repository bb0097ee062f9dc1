// Orders given to several units at once. `plan` turns a group order into one
// destination per unit, laid out in the group's formation and turned toward
// the goal, and into the start of the march that keeps the group together
// on the way. Units are matched to cells so that they do not cross each
// other's paths: front units take front cells and every row keeps its
// left-to-right order. `advance` hands idle units the next order of their
// queue once per tick.
//
// The free-spot search (`free_spot` with its tests `open` and `in_sight`)
// answers for one unit where it may stand: woods count as ground only for
// kinds whose faction lives in the woods. Without a unit they judge plain
// walkable ground.
//
//   const auto planned = movement::group::plan(world, state, ids, goal, false);
//   for (const auto& [id, placement] : planned.placements) ...
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::movement::group {

using sim::ids::UnitId;

// Where one unit of a group order goes.
struct Placement {
    // Speed limit while marching in formation (the slowest unit's speed);
    // absent for a loose order.
    std::optional<float> pace;
    // The unit's cell in the formation frame (+y forward, +x to the right of
    // the heading); absent for a loose order.
    std::optional<Vec2> slot;
    Vec2 destination;

    bool operator==(const Placement&) const = default;
};

// What the command rules make the group's march from.
struct MarchStart {
    // The smallest woods share of the units; absent when one of them cannot
    // enter the woods.
    std::optional<float> woods;
    Vec2 pivot;  // where the formation gathers before it sets off
    Vec2 heading;  // unit vector from the group's centre toward the goal
    float speed = 0;  // the slowest unit's speed, m/s

    bool operator==(const MarchStart&) const = default;
};

struct Plan {
    std::map<UnitId, Placement> placements;
    // Absent for a loose order or a single unit.
    std::optional<MarchStart> march;

    bool operator==(const Plan&) const = default;
};

// A place the free-spot search looks for: near `wanted`, `radius` clear of
// the taken places, and in a straight line of open ground from `sight` when
// that is given.
struct SpotRequest {
    Vec2 wanted;
    float radius = 0;
    std::optional<Vec2> sight;
};

// A place already given out: its centre and the radius kept clear round it.
struct Taken {
    Vec2 centre;
    float radius = 0;
};

// The destinations and the march of a group order to `goal`. Ids that name
// no unit are skipped. A loose order, or one that finds fewer than two
// units, sends every unit straight to the goal without a march. A goal that
// is not a finite point leaves every unit where it stands. Changes nothing.
Plan plan(const world::World& world, const state::State& state, std::span<const UnitId> ids, Vec2 goal, bool loose);

// Every idle unit with queued orders takes the first of them and starts it
// afresh (no target, goal, march or formation, not stuck, not engaged).
state::State advance(state::State state);

// Place in the formation order: 0 cavalry, heroes and creatures of legend,
// 1 other melee (and unknown kinds), 2 ranged (reach above 1 m), 3 siege.
std::uint8_t rank(const world::World& world, const state::Unit& unit);

// The offsets cut into rows of equal y, front row (largest y) first, each
// row left to right.
std::vector<std::vector<Vec2>> rows_of(std::span<const Vec2> offsets);

// Whether `unit` (or, when null, any unit) may stand at the point: open
// ground and gates, and woods for kinds whose faction has the forest trait.
// A point off the grid or not finite is nowhere to stand.
bool open(const world::World& world, const state::Unit* unit, Vec2 point);

// Whether the straight way from a to b stays on ground `open` accepts,
// sampled at most 0.5 m apart; a itself is not tested, b is.
bool in_sight(const world::World& world, const state::Unit* unit, Vec2 a, Vec2 b);

// The wanted point when it passes, else the first passing point of the
// first ring (0.5 m steps out to 6 m, counter-clockwise from +x) that has
// one, preferring within that ring the point strictly nearest the sight
// point. None when nothing within 6 m passes.
std::optional<Vec2> free_spot(const world::World& world, const state::Unit* unit, const SpotRequest& request,
                              std::span<const Taken> taken);

}  // namespace sim::systems::movement::group
