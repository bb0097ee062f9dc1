// Raising units for a seat: where they stand on the ring, what record they
// start with, which ids they take, and which corpses a raise-dead power
// picks and for how long the raised live.
#include "sim/systems/powers/raise.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::Corpse;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace powers = sim::systems::powers;

// 10 ticks a second. "ghoul" is a raised kind of 40 hit points, "imp" a
// summoned one of 20. The "lich" hero's "grave" card gives raised units
// +50% hit points and their raisings +3 s of life.
GameData raise_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data::model::unit::UnitDef ghoul;
    ghoul.raised = true;
    ghoul.stats.hp = 40;
    data.units["ghoul"] = ghoul;
    data::model::unit::UnitDef imp;
    imp.summoned = true;
    imp.stats.hp = 20;
    data.units["imp"] = imp;

    pm::Card grave;
    grave.power = "grave";
    pm::CardBuff hp;
    hp.group = pm::UnitGroup::Raised;
    hp.stat = pm::CardStat::Hp;
    hp.amount = 0.5f;
    pm::CardBuff life;
    life.group = pm::UnitGroup::All;
    life.stat = pm::CardStat::RaisedDuration;
    life.amount = 3;
    grave.buffs = {hp, life};
    pm::Hero lich;
    lich.cards = {grave};
    data.heroes["lich"] = lich;
    return data;
}

const World& raise_world() { return sim_test::world_of<raise_data>(); }

State fresh_state(std::uint32_t seat2_level = 1, std::vector<std::string> seat2_cards = {}) {
    State state;
    state.tick = 100;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.hero = "lich";
        if (seat == 2) {
            p.level = seat2_level;
            p.cards = seat2_cards;
        }
        state.players.push_back(p);
    }
    Unit old;
    old.id = UnitId{7};
    old.kind = "imp";
    old.owner = Owner::of_seat(1);
    old.hp = 3;
    state.units[old.id] = old;
    state.next_id = 20;
    return state;
}

std::vector<std::uint32_t> ids_of(const State& state) {
    std::vector<std::uint32_t> out;
    for (const auto& [id, u] : state.units) out.push_back(id.value);
    return out;
}

// ---- raise ----

TEST(Raise, PlacesCountUnitsCounterClockwiseFromEastOnTheRing) {
    struct Case {
        std::uint32_t count;
        std::vector<Vec2> offsets;  // by id order
    };
    const std::vector<Case> cases = {
        {1, {{1.5f, 0}}},
        {4, {{1.5f, 0}, {0, 1.5f}, {-1.5f, 0}, {0, -1.5f}}},
    };
    const Vec2 aim{50, 60};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const State after = powers::raise(raise_world(), fresh_state(), 2, aim, 1.5f, "imp", c.count, 300);
        ASSERT_EQ(after.next_id, 20 + c.count);
        for (std::uint32_t i = 0; i < c.count; ++i) {
            const Unit& u = after.units.at(UnitId{20 + i});
            EXPECT_EQ(u.id, UnitId{20 + i});
            EXPECT_NEAR(u.position.x, aim.x + c.offsets[i].x, 1e-5);
            EXPECT_NEAR(u.position.y, aim.y + c.offsets[i].y, 1e-5);
        }
    }
}

TEST(Raise, StartsIdleAtFullHealthFadingAtTheEndTick) {
    const State before = fresh_state(1, {"grave"});
    const State after = powers::raise(raise_world(), before, 2, {5, 5}, 0.0f, "ghoul", 1, 321);

    Unit expected;
    expected.id = UnitId{20};
    expected.kind = "ghoul";
    expected.owner = Owner::of_seat(2);
    // The grave card's +50% applies to raised units of its seat.
    expected.hp = 60;
    expected.position = {5, 5};
    expected.buffs = {Buff{BuffEffect{BuffEffect::Lifetime{}}, 321}};
    ASSERT_TRUE(after.units.contains(UnitId{20}));
    EXPECT_EQ(after.units.at(UnitId{20}), expected);
    EXPECT_FLOAT_EQ(sim::rules::modifiers::max_hp(raise_world(), after, after.units.at(UnitId{20})), 60);

    // Nothing else moves: the old unit and every other record stay as they were.
    State rest = after;
    rest.units.erase(UnitId{20});
    rest.next_id = before.next_id;
    EXPECT_EQ(rest, before);
    EXPECT_EQ(after.next_id, 21u);
}

TEST(Raise, UnknownKindOrNoCountRaisesNothingAndUsesNoId) {
    const State before = fresh_state();
    EXPECT_EQ(powers::raise(raise_world(), before, 2, {0, 0}, 1.5f, "wraith", 3, 300), before);
    EXPECT_EQ(powers::raise(raise_world(), before, 2, {0, 0}, 1.5f, "imp", 0, 300), before);
}

TEST(Raise, NeverHandsOutAnIdPastTheEndOfTheSequence) {
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    State before = fresh_state();
    before.next_id = top - 2;
    const State after = powers::raise(raise_world(), before, 0, {0, 0}, 1.5f, "imp", 5, 300);
    EXPECT_EQ(after.next_id, top);
    EXPECT_EQ(ids_of(after), (std::vector<std::uint32_t>{7, top - 2, top - 1}));
    EXPECT_EQ(after.units.at(UnitId{7}), before.units.at(UnitId{7}));
}

// ---- raise_dead ----

pm::RaiseDead ghouls() {
    pm::RaiseDead e;
    e.radius_m = 10;
    e.unit = "ghoul";
    e.count = 2;
    e.window_s = 5;  // 50 ticks: corpses from tick 50 on
    e.duration_s = 10;
    e.count_per_level = 0.5f;
    e.duration_per_level_s = 2;
    return e;
}

// Around the aim (0, 0) at tick 100:
//   0: 6 m, fresh          1: 2 m, fresh          2: 1 m, already used
//   3: 4 m, died at 50     4: 4 m, died at 49     5: 10 m (the edge)
//   6: 10.01 m             7: 4 m, fresh (ties with 3, listed later)
std::vector<Corpse> field_of_corpses() {
    return {
        {{6, 0}, 95, false}, {{0, 2}, 90, false},  {{1, 0}, 99, true},       {{0, -4}, 50, false},
        {{-4, 0}, 49, false}, {{0, 10}, 80, false}, {{10.01f, 0}, 80, false}, {{4, 0}, 70, false},
    };
}

TEST(RaiseDead, RaisesTheNearestFreshCorpsesForTheLevel) {
    struct Case {
        const char* name;
        std::uint32_t level;
        std::vector<std::string> cards;
        std::vector<Vec2> risen;  // by id order
        std::uint64_t until;
    };
    const std::vector<Case> cases = {
        // A level-1 hero gets neither extra ghouls nor extra life.
        {"level 1", 1, {}, {{0, 2}, {0, -4}}, 200},
        {"level 0 counts as no levels", 0, {}, {{0, 2}, {0, -4}}, 200},
        // floor(2 x 0.5) = 1 extra ghoul; 10 + 2 x 2 = 14 s.
        {"level 3", 3, {}, {{0, 2}, {0, -4}, {4, 0}}, 240},
        // floor(4 x 0.5) = 2 extra; the 6 m corpse comes after both 4 m ones.
        {"level 5 with the grave card", 5, {"grave"}, {{0, 2}, {0, -4}, {4, 0}, {6, 0}}, 100 + 180 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State before = fresh_state(c.level, c.cards);
        before.corpses = field_of_corpses();
        const State after = powers::raise_dead(raise_world(), before, 2, {0, 0}, ghouls());
        ASSERT_EQ(after.next_id, 20 + c.risen.size());
        for (std::uint32_t i = 0; i < c.risen.size(); ++i) {
            const Unit& u = after.units.at(UnitId{20 + static_cast<std::uint32_t>(i)});
            EXPECT_EQ(u.position, c.risen[i]);
            EXPECT_EQ(u.owner, Owner::of_seat(2));
            EXPECT_EQ(u.kind, "ghoul");
            ASSERT_EQ(u.buffs.size(), 1u);
            EXPECT_EQ(u.buffs[0].until, c.until);
        }
        // Exactly the corpses raised become used, besides the one already used.
        for (std::size_t k = 0; k < after.corpses.size(); ++k) {
            bool risen = k == 2;
            for (const Vec2& p : c.risen) risen = risen || before.corpses[k].at == p;
            EXPECT_EQ(after.corpses[k].used, risen) << "corpse " << k;
            EXPECT_EQ(after.corpses[k].at, before.corpses[k].at);
        }
    }
}

TEST(RaiseDead, TheWindowAndTheRadiusIncludeTheirEdges) {
    pm::RaiseDead e = ghouls();
    e.count = 10;
    State before = fresh_state();
    before.corpses = field_of_corpses();
    const State after = powers::raise_dead(raise_world(), before, 2, {0, 0}, e);
    // Everything but the used corpse, the one a tick too old and the one
    // past 10 m, nearest first and ties in list order.
    std::vector<Vec2> risen;
    for (const auto& [id, u] : after.units)
        if (u.kind == "ghoul") risen.push_back(u.position);
    EXPECT_EQ(risen, (std::vector<Vec2>{{0, 2}, {0, -4}, {4, 0}, {6, 0}, {0, 10}}));
}

TEST(RaiseDead, ACorpseIsNeverRaisedTwice) {
    State state = fresh_state();
    state.corpses = field_of_corpses();
    state = powers::raise_dead(raise_world(), std::move(state), 2, {0, 0}, ghouls());
    // A second cast in the same tick, by another seat, finds only what is left.
    state = powers::raise_dead(raise_world(), std::move(state), 3, {0, 0}, ghouls());
    std::vector<Vec2> risen;
    for (const auto& [id, u] : state.units)
        if (u.kind == "ghoul") risen.push_back(u.position);
    EXPECT_EQ(risen, (std::vector<Vec2>{{0, 2}, {0, -4}, {4, 0}, {6, 0}}));
    EXPECT_EQ(state.units.at(UnitId{22}).owner, Owner::of_seat(3));
}

TEST(RaiseDead, AnUnknownKindStillUsesUpTheChosenCorpses) {
    pm::RaiseDead e = ghouls();
    e.unit = "wraith";
    State before = fresh_state();
    before.corpses = field_of_corpses();
    const State after = powers::raise_dead(raise_world(), before, 2, {0, 0}, e);
    EXPECT_EQ(after.units, before.units);
    EXPECT_EQ(after.next_id, before.next_id);
    EXPECT_TRUE(after.corpses[1].used);
    EXPECT_TRUE(after.corpses[3].used);
    EXPECT_FALSE(after.corpses[7].used);
}

TEST(RaiseDead, ASeatWithoutAPlayerGetsNoLevelOrCardAdditions) {
    State before = fresh_state(5, {"grave"});
    before.players.resize(2);
    before.corpses = field_of_corpses();
    const State after = powers::raise_dead(raise_world(), before, 2, {0, 0}, ghouls());
    EXPECT_EQ(after.next_id, 22u);
    EXPECT_EQ(after.units.at(UnitId{21}).buffs[0].until, 200u);
    // Without a hero card the ghouls have their base hit points.
    EXPECT_FLOAT_EQ(after.units.at(UnitId{20}).hp, 40);
}

}  // namespace
