// The places melee attackers are given round their target. Without them,
// attackers that come from one side queue up behind each other on that
// side; instead every target's attackers share out places on a ring round
// it (the melee ring), each either with a spot on the ring, with a point on
// a wider ring (the outer ring) to walk to first so that it goes round the
// others, or with a place on the outer ring to wait at until a spot frees
// up.
//
// Nothing is kept between ticks: an attacker keeps its place from one tick
// to the next because the fight rules write its slot into its `goal`, and a
// goal that still lies on the ring is tried first.
#pragma once

#include <map>
#include <optional>
#include <variant>

#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::melee {

// The place given to one attacker for one tick.
struct Slot {
    // Stand at `spot` on the melee ring. With an `approach` the straight way
    // is blocked by other bodies: walk to `approach` (on the outer ring, on
    // the spot's bearing) first. A spot at the target's own centre without
    // an approach means no point of the ring is passable: walk straight at
    // the target.
    struct Spot {
        Vec2 spot;
        std::optional<Vec2> approach;
        bool operator==(const Spot&) const = default;
    };
    // Stand here (on the outer ring, or where the attacker already is) until
    // a spot opens.
    struct Wait {
        Vec2 at;
        bool operator==(const Wait&) const = default;
    };

    std::variant<Spot, Wait> value = Wait{};

    bool operator==(const Slot&) const = default;
};

// A slot and the target it was made for; the fight uses it only while the
// unit still attacks that target.
struct Placed {
    state::Target target;
    Slot slot;
    bool operator==(const Placed&) const = default;
};

using Assignment = std::map<state::UnitId, Placed>;

// A body or a handed-out place, as the ring search sees it.
struct Circle {
    Vec2 centre;
    float radius = 0;
    bool operator==(const Circle&) const = default;
};

// The unit's kind is in the game data and none of its attacks reaches
// farther than 1 m (a kind without attacks counts as melee).
bool melee_reach(const world::World& world, const state::Unit& unit);

}  // namespace sim::systems::melee
