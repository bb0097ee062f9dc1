// Necromancy: who may raise a fallen unit, when the match generator is
// drawn, and what a successful rising leaves on the field.
#include "sim/systems/necromancy.h"

#include "sim/systems/damage/hits.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace pm = data::model::progression;
namespace necromancy = sim::systems::necromancy;
using data::model::GameData;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::rng::Pcg32;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;

// The clock starts at 500, not 0, so a lifetime stored as a plain duration would fail the checks:
// a ghoul raised for 4 s must end at tick 540, not at 40.
constexpr std::uint64_t now = 500;

// Ten ticks a second. Necromancer factions: "grave" (lich: always raises a
// ghoul for 4 s within 6 m), "hollow" (shade: never, but reaches 10 m) and
// "void" (voidling: always, within 2 m, a kind the data lacks). "spear" has
// no faction, "imp" is summoned, "titan" a creature of legend, "wyrm" the
// boss. Hero "bone"'s card "harvest" adds 1 to the chance and 2 s of life.
GameData necro_data(float grave_chance = 1.0f) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    // The braces passed below give, in order, the chance, the reach in metres, the kind to raise
    // and the seconds of life.
    const auto faction = [&](pm::Necromancy n) {
        pm::Faction f;
        f.necromancy = n;
        return f;
    };
    data.factions["grave"] = faction({grave_chance, 6, "ghoul", 4});
    data.factions["hollow"] = faction({0, 10, "ghoul", 4});
    data.factions["void"] = faction({1, 2, "missing", 4});
    // Writes a whole fresh definition under the key, so a flag such as `raised` or `summoned` has
    // to be set after this call; calling it again for the same key would wipe the flag.
    const auto unit = [&](std::string key, std::string faction_key) {
        data::model::unit::UnitDef def;
        def.faction = std::move(faction_key);
        def.stats.hp = 40;
        data.units[key] = def;
    };
    unit("lich", "grave");
    unit("shade", "hollow");
    unit("voidling", "void");
    unit("spear", "");
    unit("ghoul", "");
    data.units["ghoul"].raised = true;
    unit("imp", "");
    data.units["imp"].summoned = true;
    unit("titan", "");
    data.units["titan"].stats.classes = {data::model::unit::ClassTag::MythUnit};
    unit("wyrm", "");
    data::model::rules::DragonEra era;
    era.unit = "wyrm";
    // Nothing in the wyrm's own definition marks it as the boss; it counts as one through this
    // list of eras.
    data.rules.boss.eras = {era};

    pm::Card harvest;
    harvest.power = "harvest";
    harvest.buffs = {pm::CardBuff{"", "", false, pm::UnitGroup::All, pm::CardStat::NecromancyChance, 1},
                     pm::CardBuff{"", "", false, pm::UnitGroup::All, pm::CardStat::RaisedDuration, 2}};
    pm::Hero bone;
    bone.cards = {harvest};
    data.heroes["bone"] = bone;
    return data;
}

// Built once and shared, which works because it is const. Tests that need another chance or no
// factions build their own World from necro_data.
const World& world() {
    static const World w(necro_data(), sim::map::MapGeometry{});
    return w;
}

Unit unit_of(std::uint32_t id, std::string kind, Owner owner, Vec2 at) {
    return sim_test::unit(id, std::move(kind), owner, at, 40);
}

State four_seats(const std::vector<Unit>& units) {
    State state = sim_test::field(units, {}, now);
    // A fixed seed makes every test start from the same generator, so an expected generator can be
    // computed by stepping a copy.
    state.rng = Pcg32::seeded(77);
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        // The hero alone changes nothing: its card counts for a seat once the seat also lists it
        // in `cards`, which is left empty here.
        p.hero = "bone";
        state.players.push_back(p);
    }
    // Above every id the tests place by hand, so raised units are easy to tell apart and are
    // numbered from 100.
    state.next_id = 100;
    return state;
}

// Steps a copy and returns it, leaving the caller's generator alone. Comparing the result with the
// generator after a call proves the exact number of draws; with 0 draws the two must be identical.
Pcg32 advanced(Pcg32 rng, int draws) {
    for (int i = 0; i < draws; ++i) rng.next_u32();
    return rng;
}

const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);
const Owner seat2 = Owner::of_seat(2);

// ---- who raises, and when the generator is drawn ----

TEST(Necromancy, WhoMayRaiseAFallenUnit) {
    struct Case {
        std::string name;
        std::vector<Unit> living;
        Unit fallen;
        // A seat to take out of the match before the call; none leaves all four in.
        std::optional<std::uint8_t> out_of_match;
        std::optional<std::uint8_t> raiser;  // none: nothing rises
        // Kept apart from `raiser` because a failed chance costs one draw too, while a death with
        // no eligible necromancer near costs none.
        int draws;
    };
    // The dead lie at the origin, so the living unit's coordinates give the distance directly: {3,
    // 4} is 5 m, inside the lich's 6 m, and {7, 0} is outside it.
    const Unit spear = unit_of(50, "spear", seat1, {0, 0});
    Unit neutral = spear;
    neutral.owner = Owner::neutral();
    Unit imp = spear;
    imp.kind = "imp";
    Unit titan = spear;
    titan.kind = "titan";
    Unit wyrm = spear;
    wyrm.kind = "wyrm";
    Unit ghost = spear;
    // No definition exists for this kind, unlike the other variants.
    ghost.kind = "ghost";
    // In the case of the nearest, the shade at 3 m takes the single draw and fails on its chance
    // of 0; the lich at 5 m would be certain to succeed but gets no second try. In the tie, both
    // liches stand 3 m away and id 30 beats id 31.
    const std::vector<Case> cases = {
        {"an enemy in reach", {unit_of(30, "lich", seat0, {3, 4})}, spear, {}, 0, 1},
        {"never the seat's own", {unit_of(30, "lich", seat1, {1, 0})}, spear, {}, {}, 0},
        {"not past its own faction's reach", {unit_of(30, "lich", seat0, {7, 0})}, spear, {}, {}, 0},
        {"not for a seat out of the match", {unit_of(30, "lich", seat0, {1, 0})}, spear, 0, {}, 0},
        {"not a neutral necromancer", {unit_of(30, "lich", Owner::neutral(), {1, 0})}, spear, {}, {}, 0},
        {"not a unit without the trait", {unit_of(30, "spear", seat0, {1, 0})}, spear, {}, {}, 0},
        {"a failed chance still draws", {unit_of(30, "shade", seat2, {9, 0})}, spear, {}, {}, 1},
        {"the neutral dead", {unit_of(30, "lich", seat0, {1, 0})}, neutral, {}, 0, 1},
        {"the summoned dead", {unit_of(30, "lich", seat0, {1, 0})}, imp, {}, 0, 1},
        {"not a creature of legend", {unit_of(30, "lich", seat0, {1, 0})}, titan, {}, {}, 0},
        {"not the boss", {unit_of(30, "lich", seat0, {1, 0})}, wyrm, {}, {}, 0},
        {"not an unknown kind", {unit_of(30, "lich", seat0, {1, 0})}, ghost, {}, {}, 0},
        {"the nearest decides, not the lower id",
         {unit_of(30, "lich", seat0, {5, 0}), unit_of(31, "shade", seat2, {0, 3})},
         spear, {}, {}, 1},
        {"at equal distance the lower id",
         {unit_of(30, "lich", seat0, {3, 0}), unit_of(31, "lich", seat2, {0, 3})},
         spear, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State state = four_seats(c.living);
        if (c.out_of_match) state.players[*c.out_of_match].in_match = false;
        const Pcg32 before = state.rng;
        // Seat 0 is named as the killer in every case, yet seat 2's shade still draws: the right
        // to raise goes by nearness, not by who made the kill.
        const necromancy::Chosen out = necromancy::choose(world(), state, {{c.fallen, seat0}});
        // Checked before the split below, so cases where nothing rises have their draws counted
        // too.
        EXPECT_EQ(out.state.rng, advanced(before, c.draws));
        if (!c.raiser) {
            EXPECT_TRUE(out.risings.empty());
            continue;
        }
        // The end is an absolute tick: 4 s at 10 ticks a second is 40, so 500 + 40 = 540.
        const std::vector<necromancy::Rising> want = {necromancy::Rising{"ghoul", c.fallen.position, now + 40, *c.raiser}};
        EXPECT_EQ(out.risings, want);
    }
}

TEST(Necromancy, WithoutTheTraitManyDeathsDrawNothing) {
    GameData data = necro_data();
    // The lich still names "grave", which now leads nowhere. It stands 1 m from all ten dead, so
    // with the factions in place each death would cost a draw.
    data.factions.clear();
    const World plain(data, sim::map::MapGeometry{});
    const State state = four_seats({unit_of(30, "lich", seat0, {1, 0})});
    sim::systems::damage::hits::Killed killed;
    for (std::uint32_t id = 50; id < 60; ++id) killed.push_back({unit_of(id, "spear", seat1, {0, 0}), seat0});
    const necromancy::Risen out = necromancy::advance(plain, state, killed);
    EXPECT_EQ(out.state, state);
    EXPECT_TRUE(out.events.empty());
}

// The unit rises exactly when the chance is above the drawn value: the top
// 24 bits of the next output, scaled to [0, 1).
TEST(Necromancy, RisesWhenTheChanceIsAboveTheDraw) {
    const State state = four_seats({unit_of(30, "lich", seat0, {1, 0})});
    // Peeks on a copy, so `state` still holds the generator whose next output is u.
    Pcg32 peek = state.rng;
    // A float holds any 24-bit integer exactly and 16777216 is 2 to the 24th, so u carries no
    // rounding and the boundary can be tested to the last bit.
    const float u = static_cast<float>(peek.next_u32() >> 8) / 16777216.0f;
    struct Case {
        float chance;
        bool rises;
    };
    // A chance equal to the draw fails; the very next float above it succeeds.
    for (const Case c : {Case{u, false}, Case{std::nextafter(u, 2.0f), true}}) {
        SCOPED_TRACE(c.chance);
        const World w(necro_data(c.chance), sim::map::MapGeometry{});
        const necromancy::Chosen out =
            necromancy::choose(w, state, {{unit_of(50, "spear", seat1, {0, 0}), seat0}});
        EXPECT_EQ(out.risings.size(), c.rises ? 1u : 0u);
    }
}

// ---- the rising ----

TEST(Necromancy, RisingsBecomeUnitsInOrderWithTheirEvents) {
    // Seat 2 holds the card: its shade, hopeless alone, now raises for 6 s.
    State state = four_seats({unit_of(30, "lich", seat0, {1, 0}), unit_of(31, "shade", seat2, {21, 0}),
                              unit_of(32, "voidling", seat0, {40, 0})});
    // Chance 0 + 1 is certain, and 4 s + 2 s gives 60 ticks. Seat 0 has not chosen the card and
    // keeps 40.
    state.players[2].cards = {"harvest"};
    // Each of the dead lies 1 m from one necromancer and beyond the reach of the others, so the
    // order of this list alone sets the order of the draws and of the new ids.
    const sim::systems::damage::hits::Killed killed = {{unit_of(50, "spear", seat1, {20, 0}), seat0},
                                      {unit_of(51, "spear", seat1, {40, 1}), seat0},
                                      {unit_of(52, "spear", seat1, {0, 0}), seat2}};
    const necromancy::Risen out = necromancy::advance(world(), state, killed);

    // The voidling's kind is missing: its rising draws, but makes nothing.
    EXPECT_EQ(out.state.rng, advanced(state.rng, 3));
    // The first death takes id 100 and the third 101. The second makes no unit and uses up no id,
    // which is why next_id ends at 102.
    const std::vector<Event> want = {Event{Event::Raised{UnitId{100}, 2, {20, 0}}},
                                     Event{Event::Raised{UnitId{101}, 0, {0, 0}}}};
    EXPECT_EQ(out.events, want);
    EXPECT_EQ(out.state.next_id, 102u);
    const Unit& first = out.state.units.at(UnitId{100});
    EXPECT_EQ(first.kind, "ghoul");
    EXPECT_EQ(first.owner, seat2);
    EXPECT_EQ(first.position, (Vec2{20, 0}));
    // The limited life is carried by a single buff, here ending at 500 + 60 = 560.
    ASSERT_EQ(first.buffs.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<sim::state::BuffEffect::Lifetime>(first.buffs[0].effect.value));
    EXPECT_EQ(first.buffs[0].until, now + 60);
    EXPECT_EQ(out.state.units.at(UnitId{101}).buffs[0].until, now + 40);
}

}  // namespace
