// Where melee attackers stand round their target. Without this, attackers
// that come from one side queue up behind each other on that side; here
// every target's attackers share out places on a ring round it (the melee
// ring), each either with a spot on the ring, with a point on a wider ring
// (the outer ring) to walk to first so that it goes round the others, or
// with a place on the outer ring to wait at until a spot frees up.
//
// Nothing is kept between ticks: an attacker keeps its place from one tick
// to the next because the fight rules write its slot into its `goal`, and a
// goal that still lies on the ring is tried first.
//
//   const surround::Assignment slots = surround::assign(world, state, index);
//   if (auto spot = surround::open_spot(world, state, index, unit, target, profile)) ...
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/systems/fight/targets.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::surround {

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

// Whether the attacker may stand on a point.
using Passable = std::function<bool(Vec2)>;

// The unit's kind is in the game data and none of its attacks reaches
// farther than 1 m (a kind without attacks counts as melee).
bool melee_reach(const world::World& world, const state::Unit& unit);

// The slots of every melee attacker that is not already engaged, grouped by
// target. `index` is the fight's snapshot of the units of `state`.
Assignment assign(const world::World& world, const state::State& state, const spatial::SpatialIndex& index);

// The slots of one target's attackers: the ones that found a spot first, in
// order of distance, then the ones that wait. Empty when the target cannot
// be attacked.
std::vector<std::pair<state::UnitId, Placed>> assign_target(const world::World& world, const state::State& state,
                                                            const spatial::SpatialIndex& index,
                                                            const state::Target& target,
                                                            std::span<const state::Unit* const> attackers);

// The first free point at `radius` round the target for the attacker, its
// last goal first when that lies on this ring, then 32 bearings fanning out
// from its own. A point is free when the attacker may stand there and keeps
// clear of every occupied place; when the straight way to it passes through
// an obstacle, a detour over the outer ring (`outer`) is tried.
std::optional<Slot::Spot> pick_on(const state::Unit& attacker, const fight::targets::Profile& target, float radius,
                                  float attacker_radius, float outer, std::span<const Circle> occupied,
                                  std::span<const Circle> obstacles, const Passable& passable);

// A spot on the melee ring free for this attacker right now, reckoning with
// the places other attackers of the target are walking to. The target's
// centre when the attacker does not fight in melee or no ring point is
// passable; none when the ring is merely full.
std::optional<Vec2> open_spot(const world::World& world, const state::State& state,
                              const spatial::SpatialIndex& index, const state::Unit& attacker,
                              const state::Target& target, const fight::targets::Profile& profile);

// What the spot searches of one fight share. A crowded fight asks for a
// spot at the same target for many attackers, and each unit asks about up
// to nine targets a tick; the target's profile and the bodies and claimed
// spots round it are gathered once per target instead of once per
// question, and an attacker's measures once per kind and owner. The answers are
// those of the plain `open_spot`. Valid for one state and its index, which
// must outlive it unchanged.
class Crowds {
public:
    Crowds(const world::World& world, const state::State& state, const spatial::SpatialIndex& index);
    ~Crowds();
    Crowds(const Crowds&) = delete;
    Crowds& operator=(const Crowds&) = delete;

    // `fight::targets::profile` of the target, made once.
    const std::optional<fight::targets::Profile>& profile(const state::Target& target);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    friend std::optional<Vec2> open_spot(Crowds& crowds, const state::Unit& attacker, const state::Target& target);
    friend Assignment assign(Crowds& crowds);
};

// `open_spot` of the crowds' world, state and index with the target's own
// profile; none as well when the target has no profile.
std::optional<Vec2> open_spot(Crowds& crowds, const state::Unit& attacker, const state::Target& target);

// `assign` of the crowds' world, state and index, from the bodies the
// crowds gather once per target.
Assignment assign(Crowds& crowds);

// Where the attacker waits for a spot: the nearest point of the outer ring,
// or where it stands when it is already outside that ring.
Vec2 waiting_spot(const world::World& world, const state::Unit& attacker, const fight::targets::Profile& profile);

}  // namespace sim::systems::surround
