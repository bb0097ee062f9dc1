// Where a newly produced unit is put and where it gathers first. Production
// puts every unit of a wave on a free place round its spawn pad
// (`free_spot_near`) and, when the pad has a rally point, sends it to its own
// place in a block of squads at that point (`muster` makes the plan,
// `grid_slot` picks the place). Places taken by the seat's units, including
// the ones made earlier in the same tick, are avoided. The client draws the
// spawn areas from `spawn_area`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "sim/ids.h"
#include "sim/state/match_state.h"
#include "sim/state/unit.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::production::muster {

using sim::ids::Owner;
using sim::world::World;

// depth x across squads of six places laid out by `squad_cells`, the front
// row on `at` (the rally point), +y of the cells along `facing`.
struct SquadGrid {
    std::uint32_t depth = 0;
    std::uint32_t across = 0;
    Vec2 at;
    Vec2 facing{0.0f, 1.0f};

    bool operator==(const SquadGrid&) const = default;
};

// `rings` rings of places round `at` (the pad), the first of radius
// `radius`, each ring's first place on the `facing` side.
struct Ring {
    float radius = 0.0f;
    std::uint32_t rings = 0;
    Vec2 at;
    Vec2 facing{0.0f, 1.0f};

    bool operator==(const Ring&) const = default;
};

using MusterPlan = std::variant<SquadGrid, Ring>;

// What production has in hand: the state as the tick found it and the units
// already made this tick, which are not in the state yet.
struct Production {
    const state::State& state;
    std::span<const state::Unit> made;
};

// One unit to be placed: its kind, its owner and its spawn pad's position.
struct Request {
    std::string kind;
    Owner owner;
    Vec2 position;
};

// A spawn pad: where it stands and its rally point, if it has one.
struct PadSpot {
    Vec2 position;
    std::optional<Vec2> rally;
};

// A unit's gathering place: the battlefield point and the offset in the
// plan's own frame.
struct Slot {
    Vec2 point;
    Vec2 offset;

    bool operator==(const Slot&) const = default;
};

// One 24-point outline per spawn pad of the seat's base, in pad order, of
// radius spawn_ring_m + 1.5 + 0.75 + 0.25; nothing for a seat without a
// base.
std::vector<std::vector<Vec2>> spawn_area(const World& world, std::uint8_t seat);

// The base's spawn points; nothing for a seat without a base.
std::vector<Vec2> spawn_points(const World& world, std::uint8_t seat);

// The point's cell is walkable (off the grid is not).
bool standable(const World& world, Vec2 point);

// The way from a to b stays on walkable cells, sampled at most 0.5 m apart;
// a itself is not tested, b is.
bool in_sight(const World& world, Vec2 a, Vec2 b);

// The point itself when standable, else the first standable point on rings
// of 0.5 m steps out to 6 m, else the point itself.
Vec2 origin(const World& world, Vec2 point);

// depth x across x 6 offsets: squads three places wide and two deep at
// spacing s, 3s + 1 apart across (middle squads first, the block centred on
// x = 0) and 2s + 1 apart in depth, the front row at y = 0 and later rows
// behind it.
std::vector<Vec2> squad_cells(std::uint32_t depth, std::uint32_t across, float spacing);

// Ring place offsets: `rings` rings of radius r0 + b x spacing, each with
// max(1, floor(radius x 2 pi / spacing)) places, taken from the `direction`
// side outward in alternation (0, 1, m - 1, 2, m - 2, ...). Ring 0 first.
std::vector<Vec2> ring_places(float r0, float spacing, std::uint32_t rings, Vec2 direction);

// The gathering plan of a pad: a 5 x 2 squad grid at its rally point, faced
// the way from which the most places are reachable (the map centre first),
// or three rings round the pad facing its base's gate.
MusterPlan muster(const World& world, std::uint8_t seat, const PadSpot& pad);

// The unit's place in a plan: for a ring the first free place; for a squad
// grid the free place, reachable from the gathering point, in the row
// farthest from the pad along the facing, nearest to the pad. None when no
// place passes.
std::optional<Slot> grid_slot(const World& world, const Production& production, const Request& request,
                              const MusterPlan& plan);

// Where the unit is put: the first free place on six rings round its pad,
// starting toward the base's gate; the pad position itself when none is free.
Vec2 free_spot_near(const World& world, const Production& production, const Request& request);

// A standing structure other than a gate covers the place of a unit of this
// kind at this point.
bool built_over(const World& world, const state::State& state, const std::string& kind, Vec2 point);

// A unit of the same owner, in the state or made this tick, stands on the
// place or is walking (Move or AttackMove) to it.
bool crowded(const World& world, const Production& production, const Owner& owner, const std::string& kind,
             Vec2 point);

}  // namespace sim::systems::production::muster
