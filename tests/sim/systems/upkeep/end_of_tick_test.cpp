/*
 * Checks the upkeep that closes a tick: due heals are paid, units whose lifetime is over leave
 * with a death event, expired buffs and reveals are dropped, and structures regenerate. The tests
 * build a small state with the helpers, pass it to the advance function and compare the returned
 * state and events with a hand-edited copy of the input. One timing rule runs through them: a
 * thing with end tick t is over once the current tick is t or later. The function leaves the tick
 * number alone, so a test that spans several ticks must raise it between calls.
 */
#include "sim/systems/upkeep/end_of_tick.h"
#include "sim/systems/effects.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace pm = data::model::progression;
namespace end_of_tick = sim::systems::upkeep::end_of_tick;
using data::model::GameData;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::Reveal;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// Ten ticks a second; soldiers have 100 hit points, gates 3000. Seat 0 plays
// "mason", whose "mortar" card regenerates 30 hit points a second and whose
// "vigour" card adds half again to units' hit points.
GameData upkeep_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.structures.gate.stats.hp = 3000;
    data::model::unit::UnitDef soldier;
    soldier.stats.hp = 100;
    data.units["soldier"] = soldier;

    pm::Card mortar;
    mortar.power = "mortar";
    // At ten ticks a second this is 3 hit points a tick for the structures of a seat that holds
    // the card.
    mortar.stronghold.effect = pm::Regen{30};
    pm::CardBuff more_hp;
    more_hp.stat = pm::CardStat::Hp;
    more_hp.amount = 0.5f;
    pm::Card vigour;
    vigour.power = "vigour";
    vigour.buffs = {more_hp};
    pm::Hero mason;
    mason.cards = {mortar, vigour};
    data.heroes["mason"] = mason;
    return data;
}

const World& world() { return sim_test::world_of<upkeep_data>(); }

// The share is a fraction of the unit's maximum and not of what it has lost. The end tick is the
// moment the heal pays out, in one piece.
Buff heal(float share, std::uint64_t until) { return Buff{BuffEffect{BuffEffect::Heal{share}}, until}; }
// Carries no value of its own: reaching the end tick is what removes the unit.
Buff lifetime(std::uint64_t until) { return Buff{BuffEffect{BuffEffect::Lifetime{}}, until}; }
Buff stun(std::uint64_t until) { return Buff{BuffEffect{BuffEffect::Stun{}}, until}; }
Buff faster(std::uint64_t until) { return Buff{BuffEffect{BuffEffect::SpeedFactor{1.5f}}, until}; }

Unit unit(std::uint32_t id, Owner owner, float hp, std::vector<Buff> buffs = {}) {
    Unit u = sim_test::unit(id, "soldier", owner, {}, hp);
    u.buffs = std::move(buffs);
    return u;
}

Structure gate(std::uint32_t id, std::uint8_t seat, float hp, bool standing = true) {
    Structure s;
    s.id = StructureId{id};
    s.kind = StructureKind::Gate;
    s.seat = seat;
    s.hp = hp;
    s.standing = standing;
    return s;
}

// Seat 0 plays the mason with the given cards and seat 1 has neither hero nor cards, which makes
// seat 1 the control for card effects.
State state_at(std::uint64_t tick, std::vector<std::string> seat0_cards = {}) {
    State s;
    s.tick = tick;
    s.players.resize(2);
    s.players[0].hero = "mason";
    s.players[0].cards = std::move(seat0_cards);
    s.players[1].seat = 1;
    return s;
}

// emplace keeps an entry that already exists, so a second unit with the same id would be dropped
// silently. Ids must differ within one state; units and structures have separate maps and may
// share a number.
void put(State& s, Unit u) { s.units.emplace(u.id, std::move(u)); }
void put(State& s, Structure st) { s.structures.emplace(st.id, std::move(st)); }

// A faded unit dies with no killer to name, so the optional stays empty and the last value is
// zero.
Event faded_death(std::uint32_t id, Owner owner) {
    return Event{Event::UnitDied{UnitId{id}, owner, std::nullopt, 0.0f}};
}

TEST(EndOfTick, FadedWhenALifetimeHasEndedByNow) {
    struct Case {
        const char* name;
        std::vector<Buff> buffs;
        bool faded;
    };
    // The current tick is 50 throughout. A lifetime counts as ended at 50 or below, wherever it
    // stands in the list, and one ended lifetime is enough even if another runs on.
    const Case cases[] = {
        {"no buffs", {}, false},
        {"lifetime ends this tick", {lifetime(50)}, true},
        {"lifetime ended earlier", {lifetime(10)}, true},
        {"lifetime ends next tick", {lifetime(51)}, false},
        {"other buffs ending now do not count", {heal(0.5f, 50), stun(50)}, false},
        {"lifetime behind other buffs", {stun(80), lifetime(50)}, true},
        {"one of two lifetimes ended", {lifetime(90), lifetime(40)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::systems::effects::faded(unit(9, Owner::of_seat(0), 10, c.buffs), 50), c.faded) << c.name;
}

TEST(EndOfTick, HealsFadesDropsExpiredAndRegenerates) {
    State s = state_at(50, {"mortar"});
    // Two quarter heals due now, one stun gone, a speed buff still running.
    put(s, unit(3, Owner::of_seat(0), 20, {heal(0.25f, 50), faster(51), stun(50), heal(0.25f, 50)}));
    // Its heal comes next tick.
    put(s, unit(4, Owner::of_seat(1), 40, {heal(0.25f, 51)}));
    // Lifetime ends now: leaves, whatever else it carries.
    put(s, unit(5, Owner::neutral(), 30, {heal(0.5f, 50), lifetime(50)}));
    put(s, unit(6, Owner::of_seat(1), 30, {lifetime(12)}));
    // Lives one tick more.
    put(s, unit(7, Owner::of_seat(0), 30, {lifetime(51)}));
    // A heal is capped at the maximum.
    put(s, unit(8, Owner::of_seat(1), 95, {heal(0.5f, 49)}));
    // Only end ticks above 50 survive, so 60 and 51 stay, in their old order, and 49 and 50 go.
    s.reveals = {Reveal{{1, 0}, 49}, Reveal{{2, 0}, 60}, Reveal{{3, 0}, 50}, Reveal{{4, 0}, 51}};
    put(s, gate(1, 0, 2998));
    // A fallen gate of the regenerating seat must stay at 0. Gate 10 below is standing, but seat 1
    // has no card, so it stays at 100.
    put(s, gate(2, 0, 0, false));
    put(s, gate(10, 1, 100));
    s.next_id = 11;

    // The expectation starts as a copy of the input, so any change not written out below, such as
    // one to next_id or to units 4 and 7, fails the test.
    State expected = s;
    expected.units.erase(UnitId{5});
    expected.units.erase(UnitId{6});
    // Two heals of a quarter of 100 are both paid: 20 + 25 + 25.
    expected.units.at(UnitId{3}).hp = 70;
    // Paid heals are removed together with the expired stun, otherwise they would pay again next
    // tick. The speed buff ends at 51 and stays.
    expected.units.at(UnitId{3}).buffs = {faster(51)};
    // This heal was due a tick earlier and is still paid: 95 + 50 is cut to 100.
    expected.units.at(UnitId{8}).hp = 100;
    expected.units.at(UnitId{8}).buffs = {};
    expected.reveals = {Reveal{{2, 0}, 60}, Reveal{{4, 0}, 51}};
    // 30 a second for a tenth of a second, stopping at the maximum.
    expected.structures.at(StructureId{1}).hp = 3000;

    const auto tidied = end_of_tick::advance(world(), s);
    EXPECT_EQ(tidied.state, expected);
    // Deaths are reported in id order. Unit 5 also had a heal due, but that does not save it.
    const std::vector<Event> deaths = {faded_death(5, Owner::neutral()), faded_death(6, Owner::of_seat(1))};
    EXPECT_EQ(tidied.events, deaths);
    // The tick itself moves on elsewhere.
    EXPECT_EQ(tidied.state.tick, 50u);
}

TEST(EndOfTick, HealIsAShareOfTheBoostedMaximum) {
    // With "vigour" a soldier has 150 hit points: half of that on top of 10.
    State s = state_at(7, {"vigour"});
    put(s, unit(3, Owner::of_seat(0), 10, {heal(0.5f, 7)}));
    put(s, unit(4, Owner::of_seat(1), 10, {heal(0.5f, 7)}));
    const auto tidied = end_of_tick::advance(world(), s);
    // Half of 150 is 75, added to 10. Unit 4 belongs to seat 1, which lacks the card, so it gets
    // half of 100 and ends at 60.
    EXPECT_EQ(tidied.state.units.at(UnitId{3}).hp, 85.0f);
    EXPECT_EQ(tidied.state.units.at(UnitId{4}).hp, 60.0f);
    EXPECT_TRUE(tidied.events.empty());
}

TEST(EndOfTick, NothingTimedLeavesTheStateAsItWas) {
    State s = state_at(1000);
    put(s, unit(3, Owner::of_seat(0), 10, {stun(1001)}));
    // This unit is above its kind's maximum of 100. Without a due heal nothing cuts it back, so
    // upkeep must not clamp hit points in passing.
    put(s, unit(4, Owner::neutral(), 250));
    put(s, gate(1, 0, 5));
    s.reveals = {Reveal{{0, 0}, 1001}};
    const auto tidied = end_of_tick::advance(world(), s);
    EXPECT_EQ(tidied.state, s);
    EXPECT_TRUE(tidied.events.empty());

    // A state with no players, units or structures must pass through without a lookup failing.
    const auto empty = end_of_tick::advance(world(), State{});
    EXPECT_EQ(empty.state, State{});
    EXPECT_TRUE(empty.events.empty());
}

TEST(EndOfTick, TimedThingsActBeforeTheirEndTickAndGoAtItsEnd) {
    // A raised unit living until tick 12 with a stun and a reveal until 11,
    // run through the upkeep of ticks 10, 11 and 12.
    State s = state_at(10);
    put(s, unit(3, Owner::of_seat(1), 40, {lifetime(12), stun(11)}));
    s.reveals = {Reveal{{0, 0}, 11}};

    auto tidied = end_of_tick::advance(world(), s);
    EXPECT_EQ(tidied.state.units.at(UnitId{3}).buffs.size(), 2u);
    EXPECT_EQ(tidied.state.reveals.size(), 1u);
    EXPECT_TRUE(tidied.events.empty());

    // Raised by hand, since upkeep never changes it. At 11 the stun and the reveal are over, while
    // the lifetime has one tick left.
    tidied.state.tick = 11;
    // Moving the state out of the variable that receives the result is fine, because the call
    // finishes before the assignment.
    tidied = end_of_tick::advance(world(), std::move(tidied.state));
    ASSERT_TRUE(tidied.state.units.contains(UnitId{3}));
    EXPECT_EQ(tidied.state.units.at(UnitId{3}).buffs, std::vector<Buff>{lifetime(12)});
    EXPECT_TRUE(tidied.state.reveals.empty());
    EXPECT_TRUE(tidied.events.empty());

    tidied.state.tick = 12;
    tidied = end_of_tick::advance(world(), std::move(tidied.state));
    EXPECT_TRUE(tidied.state.units.empty());
    EXPECT_EQ(tidied.events, std::vector<Event>{faded_death(3, Owner::of_seat(1))});
    // No body is left for a necromancer, and nobody is paid.
    EXPECT_TRUE(tidied.state.corpses.empty());
    // The players must equal those of a fresh state, so the death changed nothing for either seat.
    EXPECT_EQ(tidied.state.players, state_at(0).players);
}

}  // namespace
