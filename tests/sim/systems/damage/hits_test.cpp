// The damage stage: the order in which a tick's hits land, which missiles
// arrive, and what the survivors carry away (slows, burns, rage), and what
// becomes of fallen structures.
#include "sim/systems/damage/hits.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace pm = data::model::progression;
namespace hits = sim::systems::damage::hits;
using data::model::GameData;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::BurnHit;
using sim::state::Projectile;
using sim::state::Shot;
using sim::state::SlowHit;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Target;
using sim::state::Unit;
using sim::rules::Strike;
using sim::world::World;

// The tick at which state_with places the state. Arrival and expiry ticks in the tests are written
// relative to it, so that the boundary cases "at now" and "one tick later" can be read off
// directly.
constexpr std::uint64_t now = 50;

// Ten ticks a second, falls cost 2 hit points a metre. "axe" belongs to the
// "wrath" faction, whose rage holds 2 stacks for 1 s; "spear" has no
// faction. Gates rebuild after 15 s.
GameData hits_data() {
    // At ten ticks a second, the durations below become 10 ticks of rage and 150 ticks until a
    // gate is rebuilt. Both test kinds have 100 hit points and differ only in the faction, so a
    // difference in rage between them comes from the faction alone.
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.toss.fall_hp_per_m = 2;
    data.structures.gate.rebuild_cooldown_s = 15;
    pm::Faction wrath;
    wrath.rage = pm::Rage{0.1f, 1.0f, 2};
    data.factions["wrath"] = wrath;
    data::model::unit::UnitDef axe;
    axe.faction = "wrath";
    axe.stats.hp = 100;
    data.units["axe"] = axe;
    data::model::unit::UnitDef spear;
    spear.stats.hp = 100;
    data.units["spear"] = spear;
    return data;
}

const World& world() { return sim_test::world_of<hits_data>(); }

Unit unit_of(std::uint32_t id, float hp, std::string kind = "spear") {
    return sim_test::unit(id, std::move(kind), Owner::of_seat(1), {}, hp);
}

Structure structure_of(std::uint32_t id, StructureKind kind, float hp) {
    Structure s;
    s.id = StructureId{id};
    s.kind = kind;
    s.hp = hp;
    return s;
}

State state_with(const std::vector<Unit>& units, const std::vector<Structure>& structures = {}) {
    return sim_test::field(units, structures, now);
}

Strike strike_at(std::uint32_t unit, float amount, Owner source, std::optional<SlowHit> slow = std::nullopt) {
    return Strike{slow, Target::unit(UnitId{unit}), amount, source};
}

// The shot carries neither slow nor burn unless the test adds one. The arrival is an absolute
// tick, not a flight time.
Shot shot_at(std::uint32_t unit, float damage, std::uint64_t arrives, Owner owner) {
    Shot s;
    s.target = Target::unit(UnitId{unit});
    s.damage = damage;
    s.arrives = arrives;
    s.owner = owner;
    return s;
}

// The rate is per second, so one tick deals a tenth of it: 30 dps cost 3 hit points a tick. The
// end is an absolute tick, and a burn whose end equals the current tick is already over.
Buff burn(Owner owner, float dps, std::uint64_t until) { return Buff{BuffEffect{BuffEffect::Burn{owner, dps}}, until}; }
Buff slow(float factor, std::uint64_t until) { return Buff{BuffEffect{BuffEffect::SpeedFactor{factor}}, until}; }

// ---- order of the hits ----

// One unit takes, in this order: a strike of 4 (seat 0), a 1 m fall of 2
// (thrower seat 3), a burn of 3 (seat 1) and a missile of 10 arriving now
// (seat 2). Its starting hit points decide which of them kills it.
TEST(Hits, StrikesThenFallsThenBurnsThenArrivingMissiles) {
    struct Case {
        float hp;
        std::uint8_t killer;
    };
    // Each starting value survives the earlier hits and dies to the next one. With 4 the strike
    // kills. With 5 the strike leaves 1 and the fall of 2 kills. With 8 the unit has 2 left when
    // the burn of 3 comes. With 12 it still has 3 when the missile of 10 arrives. Moving any stage
    // would name another killer in at least one case.
    for (const Case c : {Case{4, 0}, Case{5, 3}, Case{8, 1}, Case{12, 2}}) {
        SCOPED_TRACE(c.hp);
        Unit u = unit_of(7, c.hp);
        u.buffs = {burn(Owner::of_seat(1), 30, now + 5)};
        sim::state::Toss toss;
        // The landing tick is the current one, so the fall counts in this very stage: 1 m at 2 hit
        // points a metre. The kill goes to the thrower.
        toss.lands = now;
        toss.height = 1;
        toss.thrower = Owner::of_seat(3);
        u.toss = toss;
        const std::vector<Shot> shots = {shot_at(7, 10, now, Owner::of_seat(2))};
        const hits::Struck out =
            hits::resolve(world(), state_with({u}), {strike_at(7, 4, Owner::of_seat(0))}, shots);
        ASSERT_EQ(out.killed.size(), 1u);
        EXPECT_EQ(out.killed[0].first.id, UnitId{7});
        EXPECT_EQ(out.killed[0].second, Owner::of_seat(c.killer));
        EXPECT_FALSE(out.state.units.contains(UnitId{7}));
    }
}

TEST(Hits, BurnStrikesComeFromBurnsStillBurning) {
    Unit a = unit_of(3, 100);
    // The slow between the two burns has to be passed over, and the last burn ends at now, which
    // is too late to burn. Only the first buff gives a strike, and it is credited to the burn's
    // owner, not to the unit's.
    a.buffs = {burn(Owner::of_seat(2), 20, now + 1), slow(0.5f, now + 9), burn(Owner::neutral(), 5, now)};
    Unit b = unit_of(9, 100);
    b.buffs = {burn(Owner::of_seat(0), 10, now + 3)};
    const std::vector<Strike> out = hits::burn_strikes(world(), state_with({a, b}));
    // 20 dps for a tenth of a second; the burn ending at now no longer burns.
    const std::vector<Strike> want = {strike_at(3, 20 * world().dt(), Owner::of_seat(2)),
                                      strike_at(9, 10 * world().dt(), Owner::of_seat(0))};
    EXPECT_EQ(out, want);
}

TEST(Hits, NothingToDealLeavesUnitsAndStructuresAsTheyWere) {
    Unit u = unit_of(4, 60);
    u.buffs = {burn(Owner::of_seat(0), 10, now)};  // ended: burns no more
    const State before = state_with({u}, {structure_of(1, StructureKind::Gate, 900)});
    const hits::Struck out = hits::resolve(world(), before, {}, {});
    // The burn that ran out is still among the unit's buffs in this comparison: resolve stops
    // dealing its damage but does not clear it away.
    EXPECT_EQ(out.state, before);
    EXPECT_TRUE(out.killed.empty());
    EXPECT_TRUE(out.razed.empty());
}

// ---- projectiles ----

TEST(Hits, MissilesArriveByNowAndShotsAreNumberedOnFromTheCounter) {
    State state = state_with({unit_of(7, 100)});
    // This one was due a tick ago and still has to land. Arrival is tested as "at or before now",
    // so a missile whose exact tick was passed does not stay in the air for good.
    Projectile late;
    late.id = 5;
    late.arrives = now - 1;
    late.target = Target::unit(UnitId{7});
    late.damage = 1;
    Projectile flying = late;
    flying.id = 6;
    flying.arrives = now + 3;
    state.projectiles = {late, flying};
    // The two new shots take ids 10 and 11 and the counter moves on to 12. A shot that arrives in
    // the tick it is fired uses up an id as well.
    state.next_projectile_id = 10;
    const std::vector<Shot> shots = {shot_at(7, 2, now, Owner::of_seat(0)), shot_at(7, 4, now + 1, Owner::of_seat(0))};

    // The same state and shots go through resolve further down and give the same ids again, so
    // launch must return its result in a new State and leave the one passed in as it was.
    const hits::Flight flight = hits::launch(state, shots);
    std::vector<std::uint32_t> arrived, still;
    for (const Projectile& p : flight.arrived) arrived.push_back(p.id);
    for (const Projectile& p : flight.state.projectiles) still.push_back(p.id);
    // Missiles already in flight come before the new shots, both among the arrived and among those
    // still flying.
    EXPECT_EQ(arrived, (std::vector<std::uint32_t>{5, 10}));
    EXPECT_EQ(still, (std::vector<std::uint32_t>{6, 11}));
    EXPECT_EQ(flight.state.next_projectile_id, 12u);
    // Index 1 is the new missile 11, which has to take over damage and owner from the second shot.
    EXPECT_EQ(flight.state.projectiles[1].damage, 4);
    EXPECT_EQ(flight.state.projectiles[1].owner, Owner::of_seat(0));

    // Through the whole stage the arrived ones hit (1 + 2) and are gone.
    const hits::Struck out = hits::resolve(world(), state, {}, shots);
    EXPECT_EQ(out.state.units.at(UnitId{7}).hp, 97);
    EXPECT_EQ(out.state.projectiles, flight.state.projectiles);
    EXPECT_EQ(out.state.next_projectile_id, 12u);
}

// ---- slows and burns on the survivors ----

TEST(Hits, SlowsReplaceOnlyAnEqualSlow) {
    struct Case {
        std::string name;
        std::vector<Strike> strikes;
        std::vector<Shot> shots;
        std::vector<Buff> want;
    };
    // The damage is 0 here and in the strikes below, so no hit points are involved: a hit that
    // takes nothing still puts its slow on the target.
    Shot slowing = shot_at(7, 0, now, Owner::of_seat(0));
    slowing.slow = SlowHit{2, 0.5f};
    // Slows are matched by their factor, and the latest record wins, not the longest. In the first
    // case the strike sets 0.5 until now + 8, then the missile, handled after the strikes, cuts it
    // to now + 2. In the third case a slow with 40 ticks to go is replaced by one of 3. A replaced
    // or new slow goes to the end of the list, and the order matters because whole buff lists are
    // compared.
    const std::vector<Case> cases = {
        {"equal factors: one buff, until of the later record",
         {strike_at(7, 0, Owner::of_seat(0), SlowHit{8, 0.5f})},
         {slowing},
         {slow(0.8f, now + 40), slow(0.5f, now + 2)}},
        {"different factors stand side by side",
         {strike_at(7, 0, Owner::of_seat(0), SlowHit{8, 0.7f})},
         {slowing},
         {slow(0.8f, now + 40), slow(0.7f, now + 8), slow(0.5f, now + 2)}},
        {"an old equal slow is replaced",
         {strike_at(7, 0, Owner::of_seat(0), SlowHit{3, 0.8f})},
         {},
         {slow(0.8f, now + 3)}},
        {"a slow on someone else stays off this unit",
         {strike_at(8, 0, Owner::of_seat(0), SlowHit{3, 0.8f})},
         {},
         {slow(0.8f, now + 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit u = unit_of(7, 100);
        u.buffs = {slow(0.8f, now + 40)};
        // Unit 8 is there so that the strike of the last case has a living target. Without it the
        // case would only show that a strike at nobody does nothing.
        const hits::Struck out = hits::resolve(world(), state_with({u, unit_of(8, 100)}), c.strikes, c.shots);
        EXPECT_EQ(out.state.units.at(UnitId{7}).buffs, c.want);
    }
}

TEST(Hits, MissileBurnsReplaceOnlyTheSameBurnOfTheSameOwner) {
    Unit u = unit_of(7, 100);
    // The missile brings a burn of 10 dps from seat 0. The first buff agrees in owner and rate and
    // is replaced, the second differs in owner and the third in rate, so both of those stay.
    u.buffs = {burn(Owner::of_seat(0), 10, now + 2), burn(Owner::of_seat(1), 10, now + 2),
               burn(Owner::of_seat(0), 12, now + 2)};
    Shot fire = shot_at(7, 0, now, Owner::of_seat(0));
    // Thirty ticks at 10 dps: the duration comes first and becomes the end now + 30.
    fire.burn = BurnHit{30, 10};
    const hits::Struck out = hits::resolve(world(), state_with({u}), {}, std::vector<Shot>{fire});
    const std::vector<Buff> want = {burn(Owner::of_seat(1), 10, now + 2), burn(Owner::of_seat(0), 12, now + 2),
                                    burn(Owner::of_seat(0), 10, now + 30)};
    const Unit& after = out.state.units.at(UnitId{7});
    // The old burn is taken out and the new one put at the end, so the two untouched burns move
    // up. The old burn still dealt its 1 hit point this tick, because burns are dealt before
    // arriving missiles.
    EXPECT_EQ(after.buffs, want);
    // Three burns of 1, 1 and 1.2 per tick: the new one starts next tick.
    EXPECT_FLOAT_EQ(after.hp, 100 - 1 - 1 - 1.2f);
}

// The unit starts at 10, the strike leaves 5 and the missile of 50 kills. The strike alone would
// have given a slow and a stack of rage to a survivor, and "axe" is used because it is the kind
// that can have rage. The killed record shows neither, so slows, burns and rage must be settled
// after all the hits, for the units still alive.
TEST(Hits, TheDeadCarryNoAfterEffects) {
    Shot fire = shot_at(7, 50, now, Owner::of_seat(0));
    fire.burn = BurnHit{30, 10};
    fire.slow = SlowHit{30, 0.5f};
    const hits::Struck out = hits::resolve(world(), state_with({unit_of(7, 10, "axe")}),
                                           {strike_at(7, 5, Owner::of_seat(0), SlowHit{4, 0.5f})},
                                           std::vector<Shot>{fire});
    ASSERT_EQ(out.killed.size(), 1u);
    // It died of the missile, after the strike: as it was at that moment.
    EXPECT_TRUE(out.killed[0].first.buffs.empty());
    EXPECT_EQ(out.killed[0].first.rage, 0u);
    EXPECT_TRUE(out.state.units.empty());
}

// ---- rage ----

TEST(Hits, RageCountsHitsUpToTheCapAndStartsOverOnceItRanOut) {
    struct Case {
        std::string name;
        std::uint32_t rage;
        std::uint64_t rage_until;
        int hits;
        std::uint32_t want;
    };
    // Three hits on an empty count would give 3 but stop at the cap of 2. Rage until now + 1 is
    // live, so 1 + 1 = 2. Rage until now has ended, so its two stacks are dropped and the hit
    // counts as the first.
    const std::vector<Case> cases = {
        {"three hits on a cap of two", 0, 0, 3, 2},
        {"one hit adds to live rage", 1, now + 1, 1, 2},
        {"rage that ended counts from 0", 2, now, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit u = unit_of(7, 100, "axe");
        u.rage = c.rage;
        u.rage_until = c.rage_until;
        std::vector<Strike> strikes(c.hits, strike_at(7, 1, Owner::of_seat(0)));
        const hits::Struck out = hits::resolve(world(), state_with({u}), strikes, {});
        const Unit& after = out.state.units.at(UnitId{7});
        EXPECT_EQ(after.rage, c.want);
        // Every case ends at now + 10, one second from this tick: a hit renews the full duration,
        // even when the stacks are already at the cap or the old rage had a tick left.
        EXPECT_EQ(after.rage_until, now + 10);
    }
}

TEST(Hits, MissilesCountForRageBurnsDoNotAndOthersHaveNone) {
    Unit axe = unit_of(7, 100, "axe");
    // The burn deals damage this tick without adding a stack. The cap of 2 leaves room to notice:
    // if burns counted, the result below would be 2 and not 1.
    axe.buffs = {burn(Owner::of_seat(0), 1, now + 5)};
    const std::vector<Shot> shots = {shot_at(7, 1, now, Owner::of_seat(0))};
    const hits::Struck out =
        hits::resolve(world(), state_with({axe, unit_of(8, 100)}), {strike_at(8, 1, Owner::of_seat(0))}, shots);
    EXPECT_EQ(out.state.units.at(UnitId{7}).rage, 1u);
    EXPECT_EQ(out.state.units.at(UnitId{8}).rage, 0u);
    // Unit 8 was struck too, but its kind has no faction. Not only the stacks but also the end
    // tick stay at 0, so no timer runs for units without rage.
    EXPECT_EQ(out.state.units.at(UnitId{8}).rage_until, 0u);
}

// ---- fallen structures ----

TEST(Hits, FallenTowersLeaveFallenGatesWaitForTheirRebuild) {
    const State before = state_with({}, {structure_of(1, StructureKind::Tower, 10),
                                         structure_of(2, StructureKind::Gate, 10),
                                         structure_of(3, StructureKind::Tower, 100)});
    // The gate with id 2 is struck before the tower with id 1, so that the order of the razed list
    // can be told apart from the order of the ids.
    const std::vector<Strike> strikes = {Strike{std::nullopt, Target::structure(StructureId{2}), 20, Owner::of_seat(1)},
                                         Strike{std::nullopt, Target::structure(StructureId{1}), 20, Owner::neutral()},
                                         Strike{std::nullopt, Target::structure(StructureId{3}), 20, Owner::of_seat(0)}};
    const hits::Struck out = hits::resolve(world(), before, strikes, {});
    ASSERT_EQ(out.razed.size(), 2u);
    // Fallen structures are listed in the order they fell, each with the owner of the strike that
    // felled it. A neutral striker is recorded like any other.
    EXPECT_EQ(out.razed[0].first.id, StructureId{2});
    EXPECT_EQ(out.razed[0].second, Owner::of_seat(1));
    EXPECT_EQ(out.razed[1].first.id, StructureId{1});
    EXPECT_EQ(out.razed[1].second, Owner::neutral());
    EXPECT_FALSE(out.state.structures.contains(StructureId{1}));
    // The gate has to stay in the map, since its entry carries the tick of the rebuild: 15 s at
    // ten ticks a second is 150 ticks from now. A tower has no such entry to keep and is erased.
    const Structure& gate = out.state.structures.at(StructureId{2});
    EXPECT_FALSE(gate.standing);
    EXPECT_EQ(gate.rebuild_at, now + 150);
    // The third tower survives with 100 - 20 = 80 and is not listed as razed.
    EXPECT_EQ(out.state.structures.at(StructureId{3}).hp, 80);
}

}  // namespace
