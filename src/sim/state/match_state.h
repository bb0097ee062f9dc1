// The whole mutable state of a running match. A plain value: the tick takes
// it by value and returns the next one.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/fields_bin.h"
#include "sim/rng.h"
#include "sim/state/field.h"
#include "sim/state/kinds.h"
#include "sim/state/player.h"
#include "sim/state/unit.h"
#include "sim/vec2.h"

namespace sim::state {

inline constexpr std::size_t seat_count = 4;

struct State {
    std::uint64_t tick = 0;
    Phase phase;
    // The match's only source of randomness.
    sim::rng::Pcg32 rng = sim::rng::Pcg32::seeded(0);
    // One per seat, indexed by seat number.
    std::vector<PlayerState> players;
    std::map<UnitId, Unit> units;
    std::map<StructureId, Structure> structures;
    std::map<std::uint32_t, March> marches;
    std::vector<Projectile> projectiles;
    // New ones are appended at the end.
    std::vector<Reveal> reveals;
    // Per seat: the structures it has seen, with their positions.
    std::vector<std::map<StructureId, Vec2>> remembered = std::vector<std::map<StructureId, Vec2>>(seat_count);
    // One per neutral camp, in the map's camp order.
    std::vector<CampState> camps;
    BossState boss;
    DisasterState disaster;
    // Units and structures share one id sequence: the next unit gets this.
    std::uint32_t next_id = 1;
    std::uint32_t next_projectile_id = 1;
    std::uint32_t next_march = 1;
    std::vector<Corpse> corpses;
    // Per island level: the tick at which its post-level-up hold ends.
    std::map<std::uint32_t, std::uint64_t> level_holds;

    VH_FIELDS(State, tick, phase, rng, players, units, structures, marches, projectiles, reveals, remembered, camps,
              boss, disaster, next_id, next_projectile_id, next_march, corpses, level_holds)
    bool operator==(const State&) const = default;
};

}  // namespace sim::state

// The generator's two words, state first; a digest takes it whole.
template <>
struct core::bin::Codec<sim::rng::Pcg32> {
    static void put(Writer& w, const sim::rng::Pcg32& v);
    static Decoded<sim::rng::Pcg32> get(Reader& r);
};
