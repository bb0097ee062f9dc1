// Towers, gate towers and gates shooting at enemy units on their own. Once
// per tick this decides which standing structures fire, at whom and how
// hard, and how a tower's crown and its seat's stronghold fortifications
// change the salvo. It only makes shots: the tick carries them until they
// land and hurts the targets through the damage rules.
//
// Every structure judges the units as the tick left them before the towers,
// so one tower's shots do not change what another sees; a structure's own
// weapon and its crown are separate salvos on separate clocks.
//
//   auto [state, shots] = towers::advance(world, std::move(state));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/model/progression/hero.h"
#include "data/model/shot_kind.h"
#include "data/model/unit.h"
#include "data/model/world/structures.h"
#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::towers {

using data::model::progression::Fortification;

// Venom a fortification lays on every unit a volley hits: `damage` spread
// over `duration_s`.
struct Venom {
    float damage = 0;
    float duration_s = 0;

    bool operator==(const Venom&) const = default;
};

// The attack profile of one salvo.
struct Volley {
    const data::model::unit::Attack* attack = nullptr;
    // Further targets hit one after another; `targets` counts the first.
    std::optional<data::model::world::Chain> chain;
    std::optional<data::model::world::Slow> slow;
    std::optional<data::model::world::Heavy> heavy;
    std::optional<Venom> venom;
    float range_bonus = 0;   // metres added to the attack's range
    float reload_bonus = 0;  // the reload time is divided by 1 + this
    data::model::world::ShotKind kind = data::model::world::ShotKind::Arrow;
};

// What every volley of the tick reads: the state as the towers found it and
// a neighbour index built from it.
struct Context {
    const world::World& world;
    const state::State& state;
    const spatial::SpatialIndex& index;
};

// A salvo that made shots: when its source may fire again, and the shots.
struct Fired {
    std::uint64_t ready_at = 0;
    std::vector<state::Shot> shots;
};

struct Outcome {
    state::State state;
    // Each structure's own shots, then its crown's, structures in id order.
    std::vector<state::Shot> shots;
};

// One tick of fire from every standing tower, gate and gate tower. Only the
// clocks of the parts that fired change.
Outcome advance(const world::World& world, state::State state);

// A structure's own weapon: arrows, nothing extra.
Volley own_volley(const data::model::unit::Attack& attack);
// A crown's weapon with its chain, slow and heavy bonus.
Volley crown_volley(const data::model::world::Crown& crown);

// The volley with the seat's stronghold fortifications applied in list
// order. Only reload, range, snare, venom and ricochet act here; tower
// damage comes in through the structure attack multiplier.
Volley fortified(Volley volley, std::span<const Fortification> bonuses);

// The fortified volley fired from the structure: none when it finds no
// target (its clock stays, so it tries again next tick).
std::optional<Fired> salvo(const Context& context, const state::Structure& structure, const Volley& volley,
                           std::span<const Fortification> bonuses);

// The shots of one volley from a source of the given radius: the nearest
// valid enemy in range, then with a chain each next nearest enemy within
// reach of the previous one. Empty when nothing is in range.
std::vector<state::Shot> shots_from(const Context& context, const state::Structure& structure, const Volley& volley,
                                    Vec2 source, float radius);

}  // namespace sim::systems::towers
