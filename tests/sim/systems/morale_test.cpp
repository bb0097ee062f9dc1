// Who is rallied: company of the same kind and owner within reach, the
// floor of two on the group size, the hero cards that change size and
// reach, and clearing the flag of everyone else.
#include "sim/systems/morale.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using data::model::unit::ModelClass;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace morale = sim::systems::morale;

// "horde" rallies heavy infantry in groups of 3 within 4 m (+ 2 x 0.5 m body
// radius: reach 5 m); "pack" asks a group of 0, which the floor lifts to 2.
// "slinger" is horde but an archer, which no boost lists; "peasant" belongs
// to a faction without the trait. Seat 0's warlord has "crowd"
// (morale_needed -1) and "wide" (morale_radius +2); seat 1 has no cards.
GameData morale_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    pm::Faction horde;
    horde.morale = pm::Morale{};
    horde.morale->needed = 3;
    horde.morale->radius_m = 4;
    horde.morale->boosts = {{.models = {ModelClass::HeavyInfantry}, .tier = 1, .stat = pm::CardStat::Attack,
                             .amount = 0.25f}};
    data.factions["horde"] = horde;
    pm::Faction pack = horde;
    pack.morale->needed = 0;
    data.factions["pack"] = pack;
    data.factions["plain"] = pm::Faction{};

    data::model::unit::UnitDef warrior;
    warrior.faction = "horde";
    warrior.model = ModelClass::HeavyInfantry;
    warrior.stats.hp = 100;
    warrior.stats.radius_m = 0.5f;
    data.units["warrior"] = warrior;
    data.units["brute"] = warrior;
    auto slinger = warrior;
    slinger.model = ModelClass::Archer;
    data.units["slinger"] = slinger;
    auto wolfkin = warrior;
    wolfkin.faction = "pack";
    data.units["wolfkin"] = wolfkin;
    auto peasant = warrior;
    peasant.faction = "plain";
    data.units["peasant"] = peasant;

    const auto card = [](std::string power, pm::CardStat stat, float amount) {
        pm::Card c;
        c.power = std::move(power);
        pm::CardBuff b;
        b.group = pm::UnitGroup::All;
        b.stat = stat;
        b.amount = amount;
        c.buffs = {b};
        return c;
    };
    pm::Hero warlord;
    warlord.cards = {card("crowd", pm::CardStat::MoraleNeeded, -1), card("wide", pm::CardStat::MoraleRadius, 2)};
    data.heroes["warlord"] = warlord;
    return data;
}

const World& morale_world() { return sim_test::world_of<morale_data>(); }

struct Placed {
    std::string kind;
    Vec2 at;
    Owner owner = Owner::of_seat(1);
    bool rallied_before = false;
};

State place(const std::vector<Placed>& units, std::vector<std::string> seat0_cards = {}) {
    State state;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.hero = "warlord";
        if (seat == 0) p.cards = seat0_cards;
        state.players.push_back(p);
    }
    std::uint32_t id = 10;
    for (const Placed& p : units) {
        Unit u;
        u.id = UnitId{id};
        u.kind = p.kind;
        u.owner = p.owner;
        u.position = p.at;
        u.hp = 100;
        u.in_morale = p.rallied_before;
        state.units[u.id] = u;
        id += 1;
    }
    state.next_id = id;
    return state;
}

std::vector<bool> flags(const State& state) {
    std::vector<bool> out;
    for (const auto& [id, u] : state.units) out.push_back(u.in_morale);
    return out;
}

struct Case {
    const char* name;
    std::vector<Placed> units;
    std::vector<bool> expected;
    std::vector<std::string> seat0_cards = {};
};

TEST(Morale, RalliesExactlyTheUnitsWithEnoughCompany) {
    const Owner s0 = Owner::of_seat(0);
    const Owner s2 = Owner::of_seat(2);
    const Owner neutral = Owner::neutral();
    const std::vector<Case> cases = {
        {"three warriors together", {{"warrior", {0, 0}}, {"warrior", {1, 0}}, {"warrior", {0, 1}}}, {true, true, true}},
        {"two warriors are not enough", {{"warrior", {0, 0}}, {"warrior", {1, 0}}}, {false, false}},
        {"a lone unit never rallies even when the trait asks for none", {{"wolfkin", {0, 0}, s0, true}}, {false}},
        {"two of a kind asking for none make a group", {{"wolfkin", {0, 0}}, {"wolfkin", {1, 1}}}, {true, true}},
        {"exactly reach apart still counts", {{"wolfkin", {0, 0}}, {"wolfkin", {5, 0}}}, {true, true}},
        {"just past reach does not", {{"wolfkin", {0, 0}}, {"wolfkin", {5.0001f, 0}}}, {false, false}},
        {"another kind of the same faction is no company",
         {{"warrior", {0, 0}}, {"brute", {1, 0}}, {"warrior", {0, 1}}},
         {false, false, false}},
        {"another owner is no company",
         {{"warrior", {0, 0}}, {"warrior", {1, 0}, s2}, {"warrior", {0, 1}}},
         {false, false, false}},
        {"neutral units keep company with each other",
         {{"warrior", {0, 0}, neutral}, {"warrior", {1, 0}, neutral}, {"warrior", {0, 1}, neutral}},
         {true, true, true}},
        // Only the middle unit has both others within reach.
        {"company is counted from each unit, not chained",
         {{"warrior", {0, 0}}, {"warrior", {4, 0}}, {"warrior", {8, 0}}},
         {false, true, false}},
        {"ineligible units lose a stale flag",
         {{"slinger", {0, 0}, s0, true},
          {"slinger", {1, 0}, s0, true},
          {"slinger", {0, 1}, s0, true},
          {"peasant", {2, 0}, s0, true},
          {"ghost", {2, 1}, s0, true}},
         {false, false, false, false, false}},
        {"a group that breaks up loses the flag",
         {{"warrior", {0, 0}, Owner::of_seat(1), true}, {"warrior", {20, 0}, Owner::of_seat(1), true}},
         {false, false}},
        // Seat 0's cards: group of 2 within 7 m. Seat 1 keeps 3 within 5 m.
        {"hero cards shrink the group and widen the reach",
         {{"warrior", {0, 0}, s0}, {"warrior", {6.5f, 0}, s0}, {"warrior", {0, 20}}, {"warrior", {6.5f, 20}}},
         {true, true, false, false},
         {"crowd", "wide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State after = morale::advance(morale_world(), place(c.units, c.seat0_cards));
        EXPECT_EQ(flags(after), c.expected);
    }
}

TEST(Morale, ChangesNothingButTheFlags) {
    State before = place({{"warrior", {0, 0}}, {"warrior", {1, 0}}, {"warrior", {0, 1}}, {"peasant", {9, 9}}});
    before.tick = 77;
    const State after = morale::advance(morale_world(), before);
    State expected = before;
    for (auto& [id, u] : expected.units) u.in_morale = u.kind == "warrior";
    EXPECT_EQ(after, expected);
}

TEST(Morale, ClearsEveryFlagOnceTheLastEligibleUnitIsGone) {
    // The last rallying unit died: only units that cannot rally remain, one
    // of them still marked from the tick before.
    const State after =
        morale::advance(morale_world(), place({{"peasant", {0, 0}, Owner::of_seat(0), true}, {"slinger", {1, 1}}}));
    EXPECT_EQ(flags(after), (std::vector<bool>{false, false}));
}

// A crowd of many kinds and owners, counted unit by unit against every other
// unit: the answer must not depend on how the count narrows its search.
// Points off the battlefield (not finite, far away) sit among them and are
// never company.
TEST(Morale, ACrowdIsCountedAsEveryPairWouldBe) {
    const std::vector<std::string> kinds = {"warrior", "brute", "wolfkin", "slinger", "peasant"};
    const std::vector<Owner> owners = {Owner::of_seat(0), Owner::of_seat(1), Owner::of_seat(2), Owner::neutral()};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coordinate(0.0f, 24.0f);
    std::vector<Placed> units;
    for (int i = 0; i < 400; ++i) {
        units.push_back({kinds[rng() % kinds.size()], {coordinate(rng), coordinate(rng)}, owners[rng() % owners.size()],
                         rng() % 2 == 0});
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vec2 odd : {Vec2{nan, 1}, Vec2{1, nan}, Vec2{inf, 2}, Vec2{-inf, 2}, Vec2{2, inf}, Vec2{1e30f, 3}}) {
        units.push_back({"warrior", odd, Owner::of_seat(1), true});
        units.push_back({"warrior", odd, Owner::of_seat(1), true});
    }
    const State before = place(units, {"crowd", "wide"});

    // Seat 0 holds the cards: groups of 2 within 7 m; everyone else needs 3
    // within 5 m, and the wolfkin 2.
    std::vector<bool> expected;
    for (const auto& [id, u] : before.units) {
        const bool eligible = u.kind == "warrior" || u.kind == "brute" || u.kind == "wolfkin";
        const bool carded = u.owner == Owner::of_seat(0);
        const float reach = carded ? 7.0f : 5.0f;
        const std::uint32_t needed = carded || u.kind == "wolfkin" ? 2 : 3;
        std::uint32_t company = 1;
        for (const auto& [other_id, o] : before.units) {
            if (other_id != id && o.kind == u.kind && o.owner == u.owner &&
                std::hypot(o.position.x - u.position.x, o.position.y - u.position.y) <= reach) {
                ++company;
            }
        }
        expected.push_back(eligible && company >= needed);
    }
    const std::vector<bool> got = flags(morale::advance(morale_world(), before));
    EXPECT_EQ(got, expected);
    // The crowd is dense enough that both answers occur.
    EXPECT_NE(std::count(got.begin(), got.end(), true), 0);
    EXPECT_NE(std::count(got.begin(), got.end(), false), 0);
}

}  // namespace
