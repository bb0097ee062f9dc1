// What the melee searches of one fight share. A crowded fight asks for a
// spot at the same target for many attackers, and each unit asks about up
// to nine targets a tick; the target's profile and the bodies and claimed
// spots round it are gathered once per target instead of once per
// question, and an attacker's measures once per kind and owner. Every slot
// and answer is the one the plain rule (`rule.h`) gives.
//
// Valid for one state and its bodies, which must outlive it unchanged.
//
//   melee::Crowds crowds(world, state, bodies);
//   const melee::Assignment slots = crowds.assign();
//   if (auto spot = crowds.open_spot(unit, target)) ...
#pragma once

#include <memory>
#include <optional>

#include "sim/state.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/melee/bodies.h"
#include "sim/systems/melee/slot.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::melee {

class Crowds {
public:
    Crowds(const world::World& world, const state::State& state, const Bodies& bodies);
    ~Crowds();
    Crowds(const Crowds&) = delete;
    Crowds& operator=(const Crowds&) = delete;

    const Bodies& bodies() const;

    // `fight::targets::profile` of the target, made once.
    const std::optional<fight::targets::Profile>& profile(const state::Target& target);

    // The plain `open_spot` with the target's own profile; none as well
    // when the target has no profile.
    std::optional<Vec2> open_spot(const state::Unit& attacker, const state::Target& target);

    // The plain `assign`.
    Assignment assign();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim::systems::melee
