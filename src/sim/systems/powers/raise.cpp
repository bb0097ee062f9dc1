/*
 * Puts time-limited units on the field for a seat, either on a ring round a point or one on each
 * chosen corpse. The corpse path picks and marks its corpses first, then passes each spot to the
 * ring path with radius 0 and count 1, so ids, hit points and expiry are set in one place. The
 * state is moved through each call and comes back as the result.
 */
#include "sim/systems/powers/raise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::powers {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

// Level factor of the per-level additions: a level-1 hero gets none.
float level_factor(const state::State& state, std::uint8_t seat) {
    if (seat >= state.players.size()) return 0.0f;
    const std::uint32_t level = state.players[seat].level;
    // Level 0 is caught before the unsigned subtraction, which would wrap to a huge factor. Level
    // 3 gives 2.
    return level == 0 ? 0.0f : static_cast<float>(level - 1);
}

}  // namespace

state::State raise(const world::World& world, state::State state, std::uint8_t seat, Vec2 centre, float ring_m,
                   const std::string& kind, std::uint32_t count, std::uint64_t until) {
    if (world.unit_def(kind) == nullptr) return state;
    // Ids are shared with structures; wrapping round would overwrite them.
    count = std::min(count, std::numeric_limits<std::uint32_t>::max() - state.next_id);
    if (count == 0) return state;

    state::Unit proto;
    proto.id = state::UnitId{state.next_id};
    proto.kind = kind;
    proto.owner = sim::ids::Owner::of_seat(seat);
    proto.buffs = {state::Buff{state::BuffEffect{state::BuffEffect::Lifetime{}}, until}};
    // Computed after kind, owner and buffs are set, because the unit is passed in whole; the
    // copies below share the result.
    proto.hp = rules::modifiers::max_hp(world, state, proto);

    const float n = static_cast<float>(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        state::Unit unit = proto;
        unit.id = state::UnitId{state.next_id + i};
        // Of 4 units, unit 1 gets a quarter turn and stands at centre + (0, ring_m).
        const float theta = (static_cast<float>(i) * two_pi) / n;
        unit.position = centre + Vec2{std::cos(theta), std::sin(theta)} * ring_m;
        state.units.insert_or_assign(unit.id, std::move(unit));
    }
    state.next_id += count;
    return state;
}

state::State raise_dead(const world::World& world, state::State state, std::uint8_t seat, Vec2 aim,
                        const data::model::progression::RaiseDead& effect) {
    const float level = level_factor(state, seat);
    // Fractions are dropped: 0.5 per level at level 4 gives 1.5, so 1 extra corpse.
    const std::uint32_t extra = core::num::sat_cast<std::uint32_t>(std::floor(effect.count_per_level * level));
    const float card = rules::heroes::seat_bonus(world.data(), state, seat, data::model::progression::CardStat::RaisedDuration);

    const std::uint64_t window = world.ticks(effect.window_s);
    // Stops at 0 early in the match, where the subtraction would wrap. At tick 100 with a window
    // of 30, a corpse from tick 70 still counts.
    const std::uint64_t since = state.tick > window ? state.tick - window : 0;

    struct Candidate {
        std::size_t index;
        float distance;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < state.corpses.size(); ++i) {
        const state::Corpse& corpse = state.corpses[i];
        if (corpse.used || corpse.died < since) continue;
        const float d = map::geometry::length(corpse.at - aim);
        if (d <= effect.radius_m) candidates.push_back({i, d});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return core::num::total_cmp(a.distance, b.distance) < 0;
    });
    // In 64 bits: count plus extra may pass the u32 range.
    const std::uint64_t wanted = std::uint64_t{effect.count} + extra;
    if (candidates.size() > wanted) candidates.resize(static_cast<std::size_t>(wanted));

    for (const Candidate& c : candidates) state.corpses[c.index].used = true;

    const float life = (effect.duration_s + effect.duration_per_level_s * level) + card;
    const std::uint64_t until = core::num::tick_add(state.tick, world.ticks(life));
    // The indices stay valid while the state is moved in and out, since raising leaves the corpse
    // list alone. Ids are handed out nearest corpse first.
    for (const Candidate& c : candidates) {
        const Vec2 at = state.corpses[c.index].at;
        state = raise(world, std::move(state), seat, at, 0.0f, effect.unit, 1, until);
    }
    return state;
}

}  // namespace sim::systems::powers
