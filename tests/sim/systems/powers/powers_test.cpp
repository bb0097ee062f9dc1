// Hero powers: which casts are refused and with what sentence, and what a
// release leaves: the effects, the seat's new ready tick and the event.
#include "sim/systems/powers/powers.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pg = data::model::progression;
namespace powers = sim::systems::powers;
using data::model::GameData;
using data::model::unit::DamageMap;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Phase;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
using sim::rules::Strike;
using sim::world::World;

// Exercises powers::ready and powers::release on one shared world and a state built afresh for
// each test. ready checks a cast without changing the state and gives either a pointer into the
// world's data or a refusal sentence. release takes the state by value and returns the new state,
// the strikes still to be applied and the event, so a chain of casts must feed each returned state
// into the next call. The constant is the highest tick, where a cooldown that would overflow has
// to stop.
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

// Without effects a power touches no unit, so a release of it shows the cooldown handling alone.
pg::Power power(std::string name, float cooldown_s, std::vector<pg::Effect> effects = {}) {
    pg::Power p;
    p.name = std::move(name);
    p.cooldown_s = cooldown_s;
    p.effects = std::move(effects);
    return p;
}

// 10 ticks a second. "fire" (shown "Fire Rain") burns 10 divine in 2 m and
// recharges in 2 s; "quick" recharges at once; "slow" never in practice.
GameData powers_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    spear.stats.radius_m = 0.5f;
    data.units["spear"] = spear;
    // The 2 s cooldown is 20 ticks at 10 ticks a second, which is where the ready tick 120 after a
    // cast at tick 100 comes from.
    data.powers["fire"] = power("Fire Rain", 2, {pg::AreaDamage{2, pg::Affects::Enemies, DamageMap{0, 0, 0, 10}}});
    data.powers["quick"] = power("Quick", 0);
    data.powers["minus"] = power("Minus", -5);
    // 1e30 s is 1e31 ticks, far above the 64-bit limit of about 1.8e19. Converting such a float to
    // an integer is undefined in C++, so the limit has to be applied before the conversion.
    data.powers["slow"] = power("Slow", 1e30f);
    return data;
}

// Repeated calls must give the same object: the ready test compares a returned pointer with an
// address taken through another call.
const World& world() { return sim_test::world_of<powers_data>(); }

Unit unit(std::uint32_t id, Owner owner, Vec2 at) { return sim_test::unit(id, "spear", owner, at); }

// Tick 100, in battle. Seat 1 holds "fire" (ready at 100), "quick" (ready),
// "ghost" (not in the data, ready) and "spook" (not in the data, ready at
// 101); seat 2 holds "fire" recharging until 101.
State battle_state() {
    State state;
    state.tick = 100;
    state.phase.value = Phase::Battle{};
    // Seats 0 to 3 sit at the index equal to their number, so players[1] is seat 1, and seat 7 in
    // the cases below has no player.
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        state.players.push_back(p);
    }
    // Each value is the first tick at which the power may be cast again. Against tick 100, 100 is
    // just ready and 101 is one tick short.
    state.players[1].powers = {{"fire", 100}, {"quick", 0}, {"ghost", 3}, {"spook", 101}, {"minus", 0}, {"slow", 0}};
    state.players[2].powers = {{"fire", 101}};
    // The two units share one point but not an owner, so a blast there shows that only the enemy
    // of the casting seat is struck.
    state.units[UnitId{10}] = unit(10, Owner::of_seat(2), {5, 5});
    state.units[UnitId{11}] = unit(11, Owner::of_seat(1), {5, 5});
    state.next_id = 20;
    return state;
}

// ---- ready ----

TEST(Powers, ReadyRefusesInOrderWithTheDisplayNameWhereKnown) {
    struct Case {
        const char* name;
        Phase phase;
        std::uint8_t seat;
        std::string power;
        std::optional<std::string> refusal;  // none: accepted
    };
    const std::string before_battle = "abilities can be used once the battle starts";
    // The rows fix the order of the checks: phase, then holding, then recharge, then the data.
    // "nonsense" in the opening gets the phase sentence, and "spook", both recharging and unknown,
    // gets the recharge sentence.
    const std::vector<Case> cases{
        {"opening, even for an unknown name", Phase{Phase::Opening{500}}, 1, "nonsense", before_battle},
        {"finished", Phase{Phase::Finished{1}}, 1, "fire", before_battle},
        {"not held, named by display name", Phase{Phase::Battle{}}, 0, "fire", "you do not have the ability Fire Rain"},
        {"not held and unknown, named by key", Phase{Phase::Battle{}}, 0, "nonsense",
         "you do not have the ability nonsense"},
        {"seat without a player holds nothing", Phase{Phase::Battle{}}, 7, "fire",
         "you do not have the ability Fire Rain"},
        {"recharging", Phase{Phase::Battle{}}, 2, "fire", "Fire Rain is still recharging"},
        {"recharging and unknown, named by key", Phase{Phase::Battle{}}, 1, "spook", "spook is still recharging"},
        {"held and ready but unknown to the data", Phase{Phase::Battle{}}, 1, "ghost", "unknown ability ghost"},
        {"ready on exactly its tick", Phase{Phase::Battle{}}, 1, "fire", std::nullopt},
        {"ready long ago", Phase{Phase::Battle{}}, 1, "quick", std::nullopt},
    };
    for (const Case& c : cases) {
        State state = battle_state();
        state.phase = c.phase;
        const State copy = state;
        const auto got = powers::ready(world().data().powers, state, c.seat, c.power);
        if (c.refusal) {
            ASSERT_FALSE(got.has_value()) << c.name;
            EXPECT_EQ(got.error(), *c.refusal) << c.name;
        } else {
            ASSERT_TRUE(got.has_value()) << c.name;
            // Compares addresses, not contents: ready must hand out the entry in the world's data
            // and not a copy of it.
            EXPECT_EQ(*got, &world().data().powers.at(c.power)) << c.name;
        }
        EXPECT_EQ(state, copy) << c.name;
    }
}

// ---- release ----

TEST(Powers, ReleaseMovesTheReadyTickByTheCooldown) {
    struct Case {
        const char* name;
        std::string power;
        std::uint64_t tick;
        std::uint64_t ready_at;
    };
    // The last row would wrap without saturation: never - 5 plus 20 ticks comes out as 14, and the
    // power would be ready at once instead of never.
    const std::vector<Case> cases{
        {"2 s at 10 ticks a second", "fire", 100, 120},
        {"no cooldown: ready in the same tick", "quick", 100, 100},
        {"a negative cooldown counts as none", "minus", 100, 100},
        {"a cooldown past the tick range saturates", "slow", 100, never},
        {"a late tick plus the cooldown saturates", "fire", never - 5, never},
    };
    for (const Case& c : cases) {
        State state = battle_state();
        state.tick = c.tick;
        // The copy has to be taken before the state is moved into release.
        const State before = state;
        // The aim (50, 50) is over 60 m from both units at (5, 5), far outside the 2 m blast, so
        // "fire" hits nothing here.
        const powers::Released out =
            powers::release(world(), std::move(state), 1, c.power, world().data().powers.at(c.power), {std::nullopt, {50, 50}});
        EXPECT_EQ(out.state.players[1].powers.at(c.power), c.ready_at) << c.name;
        // Comparing whole states with one entry changed catches a change to any other field that
        // takes part in the comparison.
        State expected = before;
        expected.players[1].powers[c.power] = c.ready_at;
        EXPECT_EQ(out.state, expected) << c.name << ": nothing else changes when the power touches nothing";
    }
}

TEST(Powers, ReleaseCarriesOutTheEffectsAndReportsTheCast) {
    const State before = battle_state();
    const powers::Aim aim{UnitId{10}, {5, 5}};
    const powers::Released out = powers::release(world(), before, 1, "fire", world().data().powers.at("fire"), aim);
    // One strike of 10 on unit 10. Unit 11 stands on the same spot but belongs to the casting seat
    // and gets none.
    EXPECT_EQ(out.strikes, (std::vector<Strike>{{std::nullopt, Target::unit(UnitId{10}), 10, Owner::of_seat(1)}}));
    EXPECT_EQ(out.event, Event(Event::PowerCast{1, "fire", {5, 5}, UnitId{10}}));
    EXPECT_EQ(out.state.tick, 100u);
    EXPECT_EQ(out.state.players[2], before.players[2]);
    EXPECT_EQ(out.state.units, before.units) << "the strikes are applied by the caller";

    // Same point, but no unit aimed at: the event then carries the position and an empty unit.
    const powers::Released ground =
        powers::release(world(), before, 1, "fire", world().data().powers.at("fire"), {std::nullopt, {5, 5}});
    EXPECT_EQ(ground.event, Event(Event::PowerCast{1, "fire", {5, 5}, std::nullopt}));
}

TEST(Powers, ReleaseEntersAPowerTheSeatDidNotHold) {
    // release does not ask whether the seat holds the power, as that is the part of ready. Seat 0
    // starts with no powers and ends with one entry, 100 + 20 = 120.
    const powers::Released out =
        powers::release(world(), battle_state(), 0, "fire", world().data().powers.at("fire"), {std::nullopt, {0, 0}});
    EXPECT_EQ(out.state.players[0].powers, (std::map<std::string, std::uint64_t>{{"fire", 120}}));
}

TEST(Powers, WithoutCooldownTwoCastsInOneTickAreBothAccepted) {
    State state = battle_state();
    // The first cast writes ready tick 100, and at tick 100 that still counts as ready, so the
    // second cast passes too.
    for (int cast = 0; cast < 2; ++cast) {
        const auto ok = powers::ready(world().data().powers, state, 1, "quick");
        ASSERT_TRUE(ok.has_value()) << cast;
        // The state can be moved away while ok is in use, because the pointer in ok leads into the
        // world's data and not into the state.
        state = powers::release(world(), std::move(state), 1, "quick", **ok, {std::nullopt, {0, 0}}).state;
    }
    const auto fire = powers::ready(world().data().powers, state, 1, "fire");
    ASSERT_TRUE(fire.has_value());
    state = powers::release(world(), std::move(state), 1, "fire", **fire, {std::nullopt, {90, 90}}).state;
    // Still tick 100, while the cast above set the ready tick to 120.
    const auto again = powers::ready(world().data().powers, state, 1, "fire");
    ASSERT_FALSE(again.has_value()) << "the cooldown starts even when the power hit nothing";
    EXPECT_EQ(again.error(), "Fire Rain is still recharging");
}

}  // namespace
