// Whole ticks: the order of the event groups, phase gating, and a match played
// from set-up through the opening into battle, twice, with the same result.
#include "sim/step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>
#include <stdexcept>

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

using sim_test::default_data;

Match fresh(std::uint64_t seed = 11) {
    auto m = Match::create(default_data(), {{"aldric", "brenna", "ilyra", "morvath"}, seed});
    if (!m) throw std::runtime_error(m.error().message());
    return *std::move(m);
}

template <class E>
std::size_t count(const std::vector<Event>& events) {
    std::size_t n = 0;
    for (const Event& e : events) n += std::holds_alternative<E>(e.value);
    return n;
}

// A state with no players, units or structures. In the opening or the battle
// the rules would start the battle or end the match (no seat is left), so
// the empty state is taken after its end.
TEST(Step, AnEmptyStateOnlyCountsTheTick) {
    const Match m = fresh();
    sim::pathing::Pathing pathing;
    sim::state::State empty;
    empty.players.clear();
    empty.phase.value = sim::state::Phase::Finished{};
    auto [next, events] = sim::step::step(m.world(), pathing, empty, {});
    for (const auto& e : events) ADD_FAILURE() << e.value.index();
    EXPECT_EQ(next.tick, 1u);
}

// Group 1 (commands) comes before group 17 (units whose lifetime ran out),
// whatever else happens in the tick.
TEST(Step, EventGroupsKeepTheirOrder) {
    Match m = fresh();
    auto placed = m.place_unit(Owner::of_seat(0), "wk_militia", {150, 60});
    ASSERT_TRUE(placed);
    sim::state::State s = m.state();
    sim::state::Buff lifetime;
    lifetime.effect.value = sim::state::BuffEffect::Lifetime{};
    lifetime.until = 0;
    s.units.at(*placed).buffs.push_back(lifetime);
    sim::pathing::Pathing pathing;
    const std::vector<Commanded> commands = {{9, Command::Stop{{}}}};
    auto [next, events] = sim::step::step(m.world(), pathing, s, commands);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Event::Rejected>(events[0].value));
    const auto* died = std::get_if<Event::UnitDied>(&events[1].value);
    ASSERT_NE(died, nullptr);
    EXPECT_FALSE(next.units.contains(*placed));
}

// A watcher hears of every stage once per tick, in the order of the list,
// and every stage has a name of its own.
TEST(Step, AWatcherHearsEveryStageInOrder) {
    struct Heard final : sim::step::Watcher {
        std::vector<std::size_t> stages;
        void finished(std::size_t stage) override { stages.push_back(stage); }
    };
    const Match m = fresh();
    sim::pathing::Pathing pathing;
    Heard heard;
    auto [next, events] = sim::step::step(m.world(), pathing, m.state(), {}, &heard);
    const std::size_t n = sim::step::stage_count();
    ASSERT_EQ(heard.stages.size(), n);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(heard.stages[i], i);
        EXPECT_FALSE(sim::step::stage_name(i).empty()) << i;
        names.insert(sim::step::stage_name(i));
    }
    EXPECT_EQ(names.size(), n);
    EXPECT_EQ(sim::step::stage_name(0), "commands");
    EXPECT_EQ(sim::step::stage_name(n), "");
    EXPECT_EQ(next.tick, m.state().tick + 1);
}

// Plays the opening and 40 s of battle with every avatar on a pedestal of
// the first level: production, guards and camps happen, and the whole run is
// the same twice.
struct Played {
    sim::state::State state;
    std::vector<std::pair<std::uint64_t, Event>> events;
};

Played play(std::uint64_t seed, std::uint64_t ticks) {
    Match m = fresh(seed);
    Played out;
    const std::uint64_t opening_end = 600;
    for (std::uint64_t t = 0; t < ticks; ++t) {
        std::vector<Commanded> commands;
        if (t == opening_end + 1)
            for (std::uint8_t seat = 0; seat < 4; ++seat) commands.push_back({seat, Command::WalkAvatar{1, static_cast<std::uint64_t>(seat % 3)}});
        auto [next, events] = std::move(m).advance(commands);
        m = std::move(next);
        for (auto& e : events) out.events.emplace_back(t, std::move(e));
    }
    out.state = m.state();
    return out;
}

TEST(Step, AMatchRunsFromTheOpeningIntoBattleTheSameEveryTime) {
    const Played a = play(3, 1400);
    std::vector<Event> events;
    for (const auto& [t, e] : a.events) events.push_back(e);
    EXPECT_EQ(a.state.tick, 1400u);
    EXPECT_TRUE(a.state.phase.is_battle());
    ASSERT_EQ(count<Event::BattleStarted>(events), 1u);
    for (const auto& [t, e] : a.events) {
        if (std::holds_alternative<Event::BattleStarted>(e.value)) {
            EXPECT_EQ(t, 599u);
        }
        EXPECT_FALSE(std::holds_alternative<Event::Rejected>(e.value)) << std::get<Event::Rejected>(e.value).reason;
    }
    EXPECT_EQ(count<Event::AvatarArrived>(events), 4u);
    EXPECT_GT(count<Event::UnitSpawned>(events), 8u);
    EXPECT_EQ(count<Event::MatchFinished>(events), 0u);
    for (const auto& [id, unit] : a.state.units) {
        EXPECT_TRUE(std::isfinite(unit.position.x) && std::isfinite(unit.position.y)) << id.value;
        EXPECT_GT(unit.hp, 0.0f) << id.value;
    }

    const Played b = play(3, 1400);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.events, b.events);
}

TEST(Step, NothingOfTheBattleHappensDuringTheOpening) {
    Match m = fresh();
    const auto disaster = m.state().disaster;
    std::vector<Event> events;
    for (int t = 0; t < 590; ++t) {
        auto [next, e] = std::move(m).advance({});
        m = std::move(next);
        events.insert(events.end(), e.begin(), e.end());
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m.state().disaster, disaster);
    for (const auto& camp : m.state().camps) EXPECT_TRUE(camp.guards.empty());
    for (const auto& p : m.state().players) EXPECT_EQ(p.xp, 0.0f);
}

}  // namespace
