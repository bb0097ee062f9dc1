// The change from the opening to the battle: when it happens, what it
// reports, and that nothing else ever changes the phase here.
#include "sim/systems/phase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using data::model::GameData;
using sim::event::Event;
using sim::ids::UnitId;
using sim::state::Phase;
using sim::state::State;
using sim::world::World;
namespace phase = sim::systems::phase;

// The largest tick there is. As an end tick it makes the opening endless in practice; as the
// current tick, adding 1 to it wraps round to 0.
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

// Only "warden" is defined as a unit, so any other guard kind gives a world whose guards cannot be
// made.
World phase_world(std::string guard_kind) {
    GameData data;
    data.rules.simulation.tick_hz = 20;
    data.rules.opening_guards.unit = std::move(guard_kind);
    data.rules.opening_guards.count = 3;
    data.map.layout.guard_ring_radius_m = 8;
    data::model::unit::UnitDef warden;
    warden.neutral = true;
    warden.stats.hp = 250;
    data.units["warden"] = warden;
    sim::map::MapGeometry map;
    map.centre = {100, 100};
    return World(std::move(data), std::move(map));
}

State at(std::uint64_t tick, Phase phase) {
    State s;
    s.tick = tick;
    s.phase = phase;
    // The three guards take ids 17, 18 and 19 and leave next_id at 20.
    s.next_id = 17;
    return s;
}

// The start of the battle is reported before the guards, whose event carries their number.
const std::vector<Event> started = {Event{Event::BattleStarted{}}, Event{Event::GuardsSpawned{3}}};

// The change comes when the next tick would reach the end tick: with an end of 100, tick 98 is too
// early and 99 is enough. At the largest tick, a plain tick + 1 would wrap to 0 and seem to be
// before 5, so that case must still start the battle.
TEST(Phase, TheOpeningEndsTheTickBeforeItsEndTick) {
    struct Case {
        const char* name;
        std::uint64_t tick;
        Phase phase;
        bool starts;
    };
    const Phase finished_won{Phase::Finished{2}};
    const Phase finished_drawn{Phase::Finished{}};
    const Case cases[] = {
        {"no hold: the very first tick", 0, Phase{Phase::Opening{0}}, true},
        {"hold of one tick", 0, Phase{Phase::Opening{1}}, true},
        {"two ticks early", 98, Phase{Phase::Opening{100}}, false},
        {"one tick early", 99, Phase{Phase::Opening{100}}, true},
        {"late", 150, Phase{Phase::Opening{100}}, true},
        {"the last tick does not wrap past the end", never, Phase{Phase::Opening{5}}, true},
        {"an endless opening", never - 1, Phase{Phase::Opening{never}}, true},
        {"an endless opening, earlier", never - 2, Phase{Phase::Opening{never}}, false},
        {"battle stays", 99, Phase{Phase::Battle{}}, false},
        {"won match stays", 0, finished_won, false},
        {"drawn match stays", 500, finished_drawn, false},
    };
    const World world = phase_world("warden");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = at(c.tick, c.phase);
        const auto [after, events] = phase::advance(world, before);
        if (!c.starts) {
            // Covers the whole state, so neither guards nor used ids may appear without the
            // change.
            EXPECT_EQ(after, before);
            EXPECT_TRUE(events.empty());
            continue;
        }
        EXPECT_EQ(after.phase, Phase{Phase::Battle{}});
        EXPECT_EQ(events, started);
        EXPECT_EQ(after.units.size(), 3u);
        EXPECT_EQ(after.next_id, 20u);
        // The clock is left to the caller.
        EXPECT_EQ(after.tick, c.tick);
    }
}

// An undefined guard kind does not hold up the battle: no units are made, no id is used and the
// guard event is left out.
TEST(Phase, BattleStartsEvenWithoutGuards) {
    const World world = phase_world("ghost");
    const auto [after, events] = phase::advance(world, at(99, Phase{Phase::Opening{100}}));
    EXPECT_EQ(after.phase, Phase{Phase::Battle{}});
    EXPECT_EQ(events, std::vector<Event>{Event{Event::BattleStarted{}}});
    EXPECT_TRUE(after.units.empty());
    EXPECT_EQ(after.next_id, 17u);
}

// Run tick after tick as the match would: the battle starts once, the
// guards are made once, and the later ticks change nothing.
TEST(Phase, ScenarioTheChangeHappensOnce) {
    const World world = phase_world("warden");
    // 5 s at 20 ticks a second gives the end tick 100.
    State s = at(0, Phase{Phase::Opening{world.ticks(5.0f)}});
    ASSERT_EQ(std::get<Phase::Opening>(s.phase.value).until, 100u);
    std::vector<std::pair<std::uint64_t, std::vector<Event>>> reported;
    for (int i = 0; i < 200; ++i) {
        // The state is moved into the call, so `s` must be filled again from `next` before it is
        // read.
        auto [next, events] = phase::advance(world, std::move(s));
        if (!events.empty()) reported.emplace_back(next.tick, events);
        s = std::move(next);
        // Plays the part of the match loop, which has to raise the tick between calls.
        ++s.tick;
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, 99u);
    EXPECT_EQ(reported[0].second, started);
    EXPECT_EQ(s.units.size(), 3u);
    EXPECT_EQ(s.units.begin()->first, UnitId{17});
    // The first guard stands on the ring 8 m from the centre (100, 100), straight along x.
    EXPECT_EQ(s.units.begin()->second.position, (sim::Vec2{108, 100}));
}

}  // namespace
