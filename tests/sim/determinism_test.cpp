// Determinism: a scripted four-seat match gives the same state and event
// digests every time, with or without a warm flow-field cache, and pins them
// as goldens; and the digest itself sees every kind of change.
#include "sim/digest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bin.h"
#include "data/load.h"
#include "sim/game_match.h"
#include "default_content.h"

namespace {

using sim::command::Command;
using sim::command::Commanded;
using sim::event::Event;
using sim::game_match::Match;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::State;

using sim_test::default_data;

constexpr std::uint64_t seed = 20261217;
constexpr std::uint64_t opening_ticks = 600;
constexpr std::uint64_t run_ticks = 1600;
constexpr std::uint64_t attack_every = 200;
constexpr sim::Vec2 map_centre{110, 110};

// The match, with two squads of seats 0 and 2 facing each other at the map
// centre, so that fighting, damage, deaths, bounties and corpses are under
// the goldens from the first tick.
Match fresh() {
    auto m = Match::create(default_data(), {{"aldric", "brenna", "ilyra", "morvath"}, seed});
    if (!m) throw std::runtime_error(m.error().message());
    for (int i = 0; i < 6; ++i) {
        const float y = map_centre.y - 5.0f + 2.0f * static_cast<float>(i);
        if (!m->place_unit(Owner::of_seat(0), "wk_militia", {map_centre.x - 6.0f, y}))
            throw std::runtime_error("placing the skirmish");
        if (!m->place_unit(Owner::of_seat(2), i % 2 ? "wk_bowman" : "wk_militia", {map_centre.x + 6.0f, y}))
            throw std::runtime_error("placing the skirmish");
    }
    return *std::move(m);
}

// The scripted commands for the tick that starts from `s`: once the opening
// is over every avatar walks to a pedestal of the first level, so production
// runs; and every 200 ticks after that each seat sends all its units towards
// the centre of the map, so they meet and fight.
std::vector<Commanded> script(const State& s) {
    std::vector<Commanded> commands;
    if (s.tick == opening_ticks + 1)
        for (std::uint8_t seat = 0; seat < 4; ++seat) commands.push_back({seat, Command::WalkAvatar{1, static_cast<std::uint64_t>(seat % 3)}});
    if (s.tick > opening_ticks && s.tick % attack_every == 0) {
        for (std::uint8_t seat = 0; seat < 4; ++seat) {
            Command::AttackMove order{{}, map_centre};
            for (const auto& [id, unit] : s.units)
                if (unit.owner == Owner::of_seat(seat)) order.units.push_back(id);
            if (!order.units.empty()) commands.push_back({seat, order});
        }
    }
    return commands;
}

// The digests after each tick; entry i belongs to the tick that ended at
// tick i + 1.
struct Digests {
    std::vector<std::uint64_t> states;
    std::vector<std::uint64_t> events;
    // What the run did, to show that the digests cover a working match.
    std::size_t spawned = 0;
    std::size_t rejected = 0;
    std::size_t died = 0;
    State last;
};

// Plays the script from `m` until the state reaches tick `until`. `at_tick`
// may look at the match before each tick.
Digests play(Match& m, std::uint64_t until, const std::function<void(const Match&)>& at_tick = {}) {
    Digests out;
    while (m.state().tick < until) {
        if (at_tick) at_tick(m);
        auto [next, events] = std::move(m).advance(script(m.state()));
        m = std::move(next);
        out.states.push_back(sim::digest::of(m.state()));
        out.events.push_back(sim::digest::of(events));
        for (const Event& e : events) {
            out.spawned += std::holds_alternative<Event::UnitSpawned>(e.value);
            out.rejected += std::holds_alternative<Event::Rejected>(e.value);
            out.died += std::holds_alternative<Event::UnitDied>(e.value);
        }
    }
    out.last = m.state();
    return out;
}

// The first run, shared by the tests that compare against it.
const Digests& reference() {
    static const Digests d = [] {
        Match m = fresh();
        return play(m, run_ticks);
    }();
    return d;
}

// One digest for the whole event history, tick by tick.
std::uint64_t history(const std::vector<std::uint64_t>& per_tick) {
    core::bin::Writer w;
    for (const std::uint64_t d : per_tick) w.u64(d);
    return sim::digest::fnv1a(w.bytes());
}

// Reports the first tick whose digests differ, which is where to look.
void expect_same(const Digests& a, const Digests& b, std::uint64_t first_tick) {
    ASSERT_EQ(a.states.size(), b.states.size());
    ASSERT_EQ(a.events.size(), b.events.size());
    for (std::size_t i = 0; i < a.states.size(); ++i) {
        if (a.states[i] != b.states[i] || a.events[i] != b.events[i]) {
            ADD_FAILURE() << "first difference in the tick ending at " << first_tick + i + 1 << ": state "
                          << a.states[i] << " vs " << b.states[i] << ", events " << a.events[i] << " vs "
                          << b.events[i];
            return;
        }
    }
}

TEST(Determinism, TheSameScriptGivesTheSameDigestsEveryTick) {
    const Digests& a = reference();
    ASSERT_EQ(a.states.size(), run_ticks);
    Match m = fresh();
    const Digests b = play(m, run_ticks);
    expect_same(a, b, 0);
}

// The goldens guard what the script exercises: the skirmish at the centre,
// production, orders accepted, and marches under way towards the centre.
TEST(Determinism, TheScriptFightsProducesAndMarches) {
    const Digests& d = reference();
    EXPECT_GT(d.died, 0u);
    EXPECT_GT(d.spawned, 40u);
    EXPECT_EQ(d.rejected, 0u);
    EXPECT_TRUE(d.last.phase.is_battle());
    EXPECT_FALSE(d.last.marches.empty());
    std::size_t attack_moving = 0;
    for (const auto& [id, unit] : d.last.units)
        attack_moving += std::holds_alternative<sim::state::Order::AttackMove>(unit.order.value);
    EXPECT_GT(attack_moving, 40u);
}

TEST(Determinism, ACopyWithAnEmptyFlowFieldCacheGoesOnTheSame) {
    constexpr std::uint64_t fork_at = 900;
    Match m = fresh();
    play(m, fork_at);
    ASSERT_EQ(m.state().tick, fork_at);
    Match cold = m.without_cache();
    ASSERT_EQ(sim::digest::of(cold.state()), sim::digest::of(m.state()));

    const Digests warm_tail = play(m, run_ticks);
    const Digests cold_tail = play(cold, run_ticks);
    expect_same(warm_tail, cold_tail, fork_at);
}

// Pinned results of the scripted match. Any change to the result of a rule,
// to the default data or to the state records changes these: update them
// deliberately, in the same commit as the change, after checking that the
// change was meant. Both the optimised and the sanitizer build must give them.
constexpr std::uint64_t golden_final_state = 0x3751bb94dbbcb5aaULL;
constexpr std::uint64_t golden_event_history = 0x4cdae98d6eb19110ULL;

TEST(Determinism, TheScriptedMatchGivesThePinnedDigests) {
    const Digests& d = reference();
    ASSERT_EQ(d.states.size(), run_ticks);
    EXPECT_EQ(d.states.back(), golden_final_state);
    EXPECT_EQ(history(d.events), golden_event_history);
}

// --- the digest itself ---

// A state with a unit carrying an order, a queue, a buff and a target, which
// the cases below change one field at a time.
State sample() {
    Match m = fresh();
    const auto id = m.place_unit(Owner::of_seat(1), "wk_militia", {150.25f, 40.5f});
    if (!id) throw std::runtime_error(id.error().message());
    State s = m.state();
    auto& u = s.units.at(*id);
    u.order.value = sim::state::Order::Move{{120.5f, 90.75f}};
    u.queue.push_back({sim::state::Order::AttackMove{{110, 110}}});
    u.buffs.push_back({sim::state::BuffEffect{sim::state::BuffEffect::SpeedFactor{0.5f}}, 700});
    u.target = sim::state::Target::structure(s.structures.begin()->first);
    return s;
}

sim::state::Unit& placed(State& s) { return std::prev(s.units.end())->second; }

TEST(Digest, EqualStatesGiveEqualDigestsAndAnyChangeShows) {
    const State base = sample();
    const std::uint64_t d = sim::digest::of(base);
    EXPECT_EQ(sim::digest::of(State(base)), d);
    EXPECT_EQ(sim::digest::of(sample()), d);

    struct Case {
        const char* what;
        std::function<void(State&)> change;
    };
    const std::vector<Case> cases = {
        {"a unit's position by one ulp",
         [](State& s) { placed(s).position.x = std::nextafter(placed(s).position.x, 1000.0f); }},
        {"a buff's end tick", [](State& s) { placed(s).buffs[0].until += 1; }},
        {"a buff's kind, same value",
         [](State& s) { placed(s).buffs[0].effect.value = sim::state::BuffEffect::AttackFactor{0.5f}; }},
        {"an order's point",
         [](State& s) {
             std::get<sim::state::Order::Move>(placed(s).order.value).to.y = 90.5f;
         }},
        {"a queued order dropped", [](State& s) { placed(s).queue.clear(); }},
        {"a target of the same id but another kind",
         [](State& s) {
             const auto& t = std::get<sim::state::Target::Structure>(placed(s).target->value);
             placed(s).target = sim::state::Target::unit(UnitId{t.id.value});
         }},
        {"the generator after one draw", [](State& s) { s.rng.next_u32(); }},
        {"a seat's gold", [](State& s) { s.players[2].gold += 1; }},
        {"a remembered structure", [](State& s) { s.remembered[3][s.structures.begin()->first] = {1, 2}; }},
        {"a level hold", [](State& s) { s.level_holds[2] = 900; }},
    };
    for (const auto& c : cases) {
        State changed = base;
        c.change(changed);
        EXPECT_NE(sim::digest::of(changed), d) << c.what;
    }
}

// Equal by ==, yet not the same bits: the digest tells them apart, as a
// replay on another machine would.
TEST(Digest, FloatsAreTakenByTheirBits) {
    State a = sample();
    placed(a).hp = 0.0f;
    State b = a;
    placed(b).hp = -0.0f;
    EXPECT_EQ(a, b);
    EXPECT_NE(sim::digest::of(a), sim::digest::of(b));
}

TEST(Digest, EventsDigestTheirOrderAndEveryField) {
    const std::vector<Event> base = {Event::Rejected{2, "no such unit"}, Event::GuardsSpawned{3}};
    const std::uint64_t d = sim::digest::of(base);
    EXPECT_EQ(sim::digest::of(std::vector<Event>(base)), d);

    const std::vector<std::vector<Event>> changed = {
        {Event::Rejected{2, "no such units"}, Event::GuardsSpawned{3}},
        {Event::Rejected{1, "no such unit"}, Event::GuardsSpawned{3}},
        {Event::GuardsSpawned{3}, Event::Rejected{2, "no such unit"}},
        {Event::Rejected{2, "no such unit"}},
        {Event::Rejected{2, "no such unit"}, Event::GuardsSpawned{3}, Event::BattleStarted{}},
    };
    for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(sim::digest::of(changed[i]), d) << i;
    EXPECT_NE(sim::digest::of(std::vector<Event>{}), sim::digest::of(std::vector<Event>{Event::BattleStarted{}}));
}

}  // namespace
