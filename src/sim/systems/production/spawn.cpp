/*
 * Raises units for seats whose avatar stands on a pedestal. `advance` runs `spawn_for` once per
 * player against the same unchanged state, handing on consecutive id ranges, and writes players,
 * units and the id counter back only after the last seat is done, so no seat's production depends
 * on another's new units. Within `spawn_for` income reaches the budget on each producing tick,
 * while units appear only on ticks that are multiples of the wave interval. Budget and housing are
 * counted in thousandths of a housing point, in 64 bits until they are stored.
 */
#include "sim/systems/production/spawn.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "core/num.h"
#include "sim/rules/heroes.h"
#include "sim/map/island.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/production/muster.h"
#include "sim/systems/production/pillars.h"

namespace sim::systems::production::spawn {

namespace {

using data::model::progression::Muster;
using ids::Owner;
using ids::UnitId;
using state::Order;
using state::PlayerState;
using state::Unit;
using world::World;

constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

// The last id production hands out is u32_max - 1, so that the state's
// counter can still name "the next id" without wrapping to ids in use.
constexpr std::uint64_t id_limit = u32_max;

const std::vector<Vec2>* pads_of(const World& world, std::uint8_t seat) {
    for (const map::Base& b : world.map().bases)
        if (b.seat == seat) return &b.spawn_pads;
    return nullptr;
}

// 1 + the muster shares among the stronghold effects of the seat's chosen
// cards; 1 for a hero missing from the data.
float muster_factor(const World& world, const PlayerState& player) {
    const auto& heroes = world.data().heroes;
    const auto hero = heroes.find(player.hero);
    if (hero == heroes.end()) return 1.0f;
    float sum = 0.0f;
    for (const auto& effect : rules::heroes::card_effects(hero->second, player.cards))
        if (const auto* m = std::get_if<Muster>(&effect)) sum += m->share;
    return 1.0f + sum;
}

// Rounds up, so a started fraction counts as a whole unit: 12.5 becomes 13.
std::uint32_t ceil_u32(float v) { return core::num::sat_cast<std::uint32_t>(std::ceil(v)); }

std::uint32_t clamp_u32(std::uint64_t v) { return v > u32_max ? u32_max : static_cast<std::uint32_t>(v); }

// The unit kind the avatar's pedestal produces, or nullptr when the seat is
// not producing this tick. The checks run in a fixed order.
const std::string* producing(const World& world, const PlayerState& player) {
    if (player.stroll_point) return nullptr;
    const auto* standing = std::get_if<state::AvatarState::Standing>(&player.avatar.value);
    if (!standing) return nullptr;
    const auto* pedestal = std::get_if<map::island::Spot::Pedestal>(&standing->spot.at);
    if (!pedestal) return nullptr;
    if (pedestal->level > player.level) return nullptr;
    const std::string* kind = map::island::unit_at(world.data(), pedestal->level, pedestal->index);
    if (!kind) return nullptr;
    if (!player.in_match) return nullptr;
    return kind;
}

}  // namespace

Outcome spawn_for(const World& world, const state::State& state, PlayerState player, std::uint32_t first_id,
                  float escalation) {
    const std::string* kind = producing(world, player);
    if (!kind) return Outcome{std::move(player), {}};

    const auto& rules = world.data().rules;
    const auto& spawning = rules.spawning;

    const float m = muster_factor(world, player);
    // The muster factor raises the wave size here and the income below. A wave size of 10 and a
    // factor of 1.25 make a full wave of 13; a warm-up entry of 4 makes 5. The minimum keeps a
    // warm-up wave from exceeding the full one.
    const std::uint32_t full = ceil_u32(static_cast<float>(spawning.wave_size) * m);
    std::uint32_t size = full;
    if (player.waves < spawning.warmup_waves.size())
        size = std::min(full, ceil_u32(static_cast<float>(spawning.warmup_waves[player.waves]) * m));

    // In thousandths per tick: a factor of 1.2, 0.5 housing per second, 20 ticks per second and an
    // escalation of 1 give 600 / 20 = 30. The result is rounded afresh each tick and the remainder
    // is not carried over.
    const float per_tick =
        escalation * m * spawning.housing_per_second * 1000.0f / static_cast<float>(world.tick_rate());
    const std::uint32_t income = core::num::sat_cast<std::uint32_t>(core::num::round_half_away(per_tick));

    const std::uint32_t housing = world.housing_millis(*kind);
    // At most one wave's worth is saved. The ceiling follows this tick's kind and wave size, so
    // changing to a kind with less housing can cut a budget that was already saved up.
    const std::uint64_t ceiling = std::uint64_t{size} * housing;

    static const std::vector<Vec2> no_pads;
    const std::vector<Vec2>* found = pads_of(world, player.seat);
    const std::vector<Vec2>& pads = found ? *found : no_pads;
    const std::vector<std::size_t> working = production::pillars::working_pads(state, player.seat, pads);

    // Fallen pillars slow the income in proportion to the pads lost.
    std::uint64_t gained = income;
    // With 3 of 4 pads working, an income of 30 gives 22. At full share the integer income is kept
    // without a detour through float. A seat without pads divides by 1 and ends with a share of 0.
    const float share = static_cast<float>(working.size()) / static_cast<float>(std::max<std::size_t>(pads.size(), 1));
    if (share < 1.0f) gained = core::num::sat_cast<std::uint32_t>(std::floor(share * static_cast<float>(income)));
    const std::uint64_t budget = std::min(ceiling, std::uint64_t{player.spawn_budget} + gained);

    // Waves are timed by the state's tick, not by when the avatar arrived. The lower bound of 1
    // keeps the remainder below from dividing by zero.
    const std::uint64_t interval = std::max<std::uint64_t>(1, world.ticks(spawning.wave_interval_s));
    // This exit has to precede the divisions by `housing` and by the number of working pads
    // further down. The new budget is still stored, so income adds up between waves.
    if (housing == 0 || working.empty() || state.tick % interval != 0) {
        player.spawn_budget = clamp_u32(budget);
        return Outcome{std::move(player), {}};
    }

    // The room is taken upward so that the last unit may overshoot the cap
    // by less than its own housing.
    const float population = player.population(state.units, world.data());
    // With a cap of 100, a population of 98 and 3 points of housing per unit, the room is ceil(2 /
    // 3) = 1 unit, which takes the population to 101.
    const std::uint32_t room = ceil_u32((static_cast<float>(rules.match.population_cap) - population) /
                                       (static_cast<float>(housing) / 1000.0f));
    const std::uint64_t afford = budget / housing;
    std::uint64_t n = std::min<std::uint64_t>({room, afford, size});
    // Cuts the wave to the ids that are left: a first id two below the limit allows 2 units, one
    // at the limit allows none.
    n = std::min(n, first_id < id_limit ? id_limit - first_id : 0);

    const std::uint64_t count = working.size();
    const std::uint64_t start = player.pad_cursor % count;
    const Owner owner = Owner::of_seat(player.seat);
    std::map<std::size_t, production::muster::MusterPlan> plans;  // per pad, made on first use
    std::vector<Unit> made;
    made.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t j = 0; j < n; ++j) {
        // Fills the pads in runs: 5 units over 2 working pads give j * 2 / 5 = 0, 0, 0, 1, 1, and
        // `start` shifts which pad gets the first run. `working` then turns the position into an
        // index that fits both `pads` and `pillar_rallies`.
        const std::size_t pad = working[static_cast<std::size_t>((j * count / n + start) % count)];
        const Vec2 at = pads[pad];
        const std::optional<Vec2> rally =
            pad < player.pillar_rallies.size() ? player.pillar_rallies[pad] : std::nullopt;
        // Units made earlier in this wave are passed beside the state, because `advance` adds them
        // to it only later.
        const production::muster::Production production{state, made};
        const production::muster::Request request{*kind, owner, at};

        Unit u;
        u.id = UnitId{static_cast<std::uint32_t>(first_id + j)};
        u.kind = *kind;
        u.owner = owner;
        u.position = production::muster::free_spot_near(world, production, request);
        if (rally) {
            auto plan = plans.find(pad);
            if (plan == plans.end()) plan = plans.emplace(pad, production::muster::muster(world, player.seat, {at, rally})).first;
            // The march goal holds the rally point itself, even when the order leads to a grid
            // slot instead.
            u.march_goal = rally;
            if (const auto slot = production::muster::grid_slot(world, production, request, plan->second)) {
                u.order = Order{Order::Move{slot->point}};
                u.in_formation = true;
                u.slot = slot->offset;
            } else {
                u.order = Order{Order::Move{*rally}};
            }
        } else {
            u.post = u.position;
        }
        u.hp = rules::modifiers::max_hp(world, state, u);
        made.push_back(std::move(u));
    }

    const std::uint64_t pad_count = pads.size();
    if (n > 0) {
        // A wave that made nothing is not counted, so lack of room or budget does not use up a
        // warm-up entry. Stopping at the maximum keeps the count from wrapping to 0 and starting
        // the warm-up again.
        if (player.waves < u32_max) ++player.waves;
        player.pad_cursor = (player.pad_cursor % pad_count + 1) % pad_count;
        // Cannot drop below zero, since `n` is at most budget / housing.
        player.spawn_budget = clamp_u32(budget - n * housing);
    } else {
        player.pad_cursor %= pad_count;
        player.spawn_budget = clamp_u32(budget);
    }
    return Outcome{std::move(player), std::move(made)};
}

Advanced advance(const World& world, state::State state) {
    if (!state.phase.is_battle()) return Advanced{std::move(state), {}};

    const float escalation = rules::modifiers::spawn_factor(world, state);
    std::vector<Outcome> outcomes;
    outcomes.reserve(state.players.size());
    std::uint64_t made = 0;
    for (const PlayerState& player : state.players) {
        // Ids continue after those of the earlier seats: a next id of 50 with 3 units made so far
        // gives 53. Once clamped to the limit, `spawn_for` finds no ids left and makes nothing.
        const std::uint32_t first = clamp_u32(std::uint64_t{state.next_id} + made);
        outcomes.push_back(spawn_for(world, state, player, first, escalation));
        made += outcomes.back().units.size();
    }

    std::vector<event::Event> events;
    events.reserve(static_cast<std::size_t>(made));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        Outcome& o = outcomes[i];
        for (Unit& u : o.units) {
            // The event and the id copy must be taken before the unit is moved into the map.
            events.push_back(event::Event{event::Event::UnitSpawned{u.id, o.player.seat, u.kind}});
            const UnitId id = u.id;
            state.units.insert_or_assign(id, std::move(u));
        }
        state.players[i] = std::move(o.player);
    }
    state.next_id = clamp_u32(std::uint64_t{state.next_id} + made);
    return Advanced{std::move(state), std::move(events)};
}

}  // namespace sim::systems::production::spawn
