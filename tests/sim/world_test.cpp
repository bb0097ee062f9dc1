/*
 * Checks what a World answers from the GameData and map it is built with: tick arithmetic from the
 * tick rate, and facts about unit kinds looked up by name or by a dense number. The data comes
 * from world_at, which sets a tick rate and no kinds, or from kinds_data, whose entries bring out
 * the rules for faction scaling, rounding and missing data. The later tests copy, move and share
 * worlds, because the facts hold pointers into the world's own data.
 */
#include "sim/world.h"

#include <gtest/gtest.h>

#include "sim/pathing/flow_field.h"

#include <cmath>
#include <limits>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace {

using data::model::GameData;
using sim::world::World;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

World world_at(std::uint32_t hz) {
    GameData data;
    data.rules.simulation.tick_hz = hz;
    return World(std::move(data), {});
}

// A rate of 0 is raised to 1, so dt, the length of a tick in seconds, stays finite.
TEST(World, TickRateAndLength) {
    EXPECT_EQ(world_at(0).tick_rate(), 1u);
    EXPECT_EQ(world_at(0).dt(), 1.0f);
    EXPECT_EQ(world_at(20).tick_rate(), 20u);
    EXPECT_EQ(world_at(20).dt(), 0.05f);
}

TEST(World, DurationsBecomeWholeTicks) {
    const World w = world_at(20);
    struct Case {
        float seconds;
        std::uint64_t ticks;
    };
    // A positive duration lasts at least one tick: 0.01 s × 20 = 0.2 gives 1. 0.05f is slightly
    // more than 0.05, yet must give 1 and not be rounded up to 2. Negative values and NaN give 0,
    // while values too large for 64 bits end at the maximum.
    const Case cases[] = {
        {0.01f, 1}, {1.0f, 20}, {0.0f, 0}, {-3.0f, 0}, {nan, 0}, {0.05f, 1}, {2.5f, 50},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint64_t>::max()},
        {1e30f, std::numeric_limits<std::uint64_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(w.ticks(c.seconds), c.ticks) << c.seconds;
}

// A spearman of a faction that scales hit points and housing and has the
// woods trait; a brute of a faction missing from the data.
GameData kinds_data() {
    GameData data;
    data::model::progression::Faction wild;
    // Faction factors multiply the kind's own numbers: 100 × 1.5 = 150 hit points and 1 × 1.25 =
    // 1.25 housing.
    wild.flavour.hp = 1.5f;
    wild.flavour.housing = 1.25f;
    wild.forest = data::model::progression::Forest{};
    wild.forest->speed = 0.8f;
    data.factions["wild"] = wild;
    data::model::unit::UnitDef spear;
    spear.faction = "wild";
    spear.stats.hp = 100;
    spear.stats.radius_m = 0.6f;
    spear.stats.housing = 1;
    data.units["spearman"] = spear;
    data::model::unit::UnitDef brute;
    brute.faction = "lost";
    brute.stats.hp = 80;
    // Housing in thousandths is rounded to the nearest: 0.0004 is 0.4 of one and becomes 0, while
    // the imp's 0.0005 is 0.5 and becomes 1.
    brute.stats.housing = 0.0004f;
    data.units["brute"] = brute;
    data::model::unit::UnitDef imp = brute;
    imp.stats.housing = 0.0005f;
    data.units["imp"] = imp;
    data::model::unit::UnitDef wolf = spear;  // of the wilds, in no faction
    // The copy keeps faction "wild", so the neutral flag alone must cut it off from that faction's
    // factors and forest trait.
    wolf.neutral = true;
    data.units["wolf"] = wolf;
    data.levels[2] = {};
    return data;
}

TEST(World, PerKindQueries) {
    const World w(kinds_data(), {});
    EXPECT_NE(w.unit_def("spearman"), nullptr);
    EXPECT_EQ(w.unit_def("Spearman"), nullptr);  // byte-wise, no case folding
    EXPECT_EQ(w.unit_radius("spearman"), 0.6f);
    EXPECT_EQ(w.base_hp("spearman"), 150.0f);
    EXPECT_EQ(w.housing("spearman"), 1.25f);
    EXPECT_EQ(w.housing_millis("spearman"), 1250u);
    ASSERT_NE(w.forest("spearman"), nullptr);
    EXPECT_EQ(w.forest("spearman")->speed, 0.8f);
    EXPECT_EQ(w.flavour("spearman").hp, 1.5f);

    // The brute's faction name leads nowhere: the kind itself exists, its faction pointer is null
    // and its 80 hit points go unscaled.
    EXPECT_EQ(w.faction("brute"), nullptr);
    EXPECT_EQ(w.forest("brute"), nullptr);
    EXPECT_EQ(w.base_hp("brute"), 80.0f);
    EXPECT_EQ(w.housing_millis("brute"), 0u);
    EXPECT_EQ(w.housing_millis("imp"), 1u);
    EXPECT_EQ(w.faction("wolf"), nullptr);
    EXPECT_EQ(w.forest("wolf"), nullptr);
    EXPECT_EQ(w.base_hp("wolf"), 100.0f);

    // An unknown kind is answered with defaults instead of an error: radius 0.5 and housing 0. Hit
    // points come back as nullopt, so a missing kind does not look like one with 0 hit points.
    EXPECT_EQ(w.unit_def("ghost"), nullptr);
    EXPECT_EQ(w.unit_radius("ghost"), 0.5f);
    EXPECT_EQ(w.housing("ghost"), 0.0f);
    EXPECT_EQ(w.housing_millis("ghost"), 0u);
    EXPECT_EQ(w.base_hp("ghost"), std::nullopt);
    EXPECT_EQ(w.flavour("ghost"), data::model::progression::Flavour{});
    EXPECT_EQ(w.forest("ghost"), nullptr);

    EXPECT_NE(w.carousel(2), nullptr);
    EXPECT_EQ(w.carousel(3), nullptr);
}

// Numbers are the data's kinds in name order, then one for every missing
// kind; the facts by number are those the per-kind queries give.
TEST(World, KindsNumberedDenselyWithTheirFacts) {
    GameData data = kinds_data();
    data::model::progression::Morale morale;
    morale.needed = 3;
    morale.boosts.push_back({{data::model::unit::ModelClass::LightInfantry}, 0, {}, 1.0f});
    data.factions["wild"].morale = morale;
    data.units["spearman"].model = data::model::unit::ModelClass::LightInfantry;
    data.units["spearman"].stats.attacks[data::model::unit::AttackMode::Melee].range_m = 0.8f;
    data.units["brute"].stats.attacks[data::model::unit::AttackMode::Melee].range_m = 0.5f;
    data.units["brute"].stats.attacks[data::model::unit::AttackMode::Ranged].range_m = 6.0f;
    data.units["imp"].stats.radius_m = 1.6f;
    const World w(std::move(data), {});

    ASSERT_EQ(w.kind_count(), 5u);
    const std::string_view names[] = {"brute", "imp", "spearman", "wolf"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w.kind_no(names[i]).value, i) << names[i];
        // Compared by address: the facts must point into the world's own data, not into the
        // moved-from local.
        EXPECT_EQ(w.facts(sim::world::KindNo{i}).def, &w.data().units.at(std::string(names[i])));
    }
    EXPECT_EQ(w.kind_no("ghost").value, 4u);
    EXPECT_EQ(w.kind_no("").value, 4u);

    const auto& spear = w.facts("spearman");
    EXPECT_EQ(spear.radius_m, 0.6f);
    EXPECT_EQ(spear.body, sim::pathing::body_class(0.6f));
    EXPECT_TRUE(spear.melee);
    // The reach is the attack's range less 0.05 m. The brute below has a 0.5 m melee attack and
    // still gets 0, which goes with its melee flag being false.
    EXPECT_EQ(spear.reach_m, 0.8f - 0.05f);
    EXPECT_EQ(spear.rallies, &*w.data().factions.at("wild").morale);
    EXPECT_EQ(spear.forest, w.forest("spearman"));
    EXPECT_EQ(spear.base_hp, 150.0f);
    EXPECT_EQ(spear.housing, 1.25f);

    const auto& brute = w.facts("brute");
    EXPECT_FALSE(brute.melee);  // one attack reaches past 1 m
    EXPECT_EQ(brute.reach_m, 0.0f);
    EXPECT_EQ(brute.rallies, nullptr);
    EXPECT_EQ(w.facts("imp").body, sim::pathing::body_class(1.6f));
    EXPECT_TRUE(w.facts("imp").melee);  // no attacks at all
    EXPECT_EQ(w.facts("imp").reach_m, 0.0f);
    EXPECT_EQ(w.facts("wolf").rallies, nullptr);  // no faction, no trait

    const auto& ghost = w.facts("ghost");
    EXPECT_EQ(ghost.def, nullptr);
    EXPECT_EQ(ghost.radius_m, 0.5f);
    EXPECT_EQ(ghost.body, sim::pathing::body_class(0.5f));
    EXPECT_FALSE(ghost.melee);
    EXPECT_EQ(ghost.base_hp, std::nullopt);
    // nullopt here, though housing("ghost") answers 0: the facts keep a kind that does not exist
    // apart from one that takes no housing.
    EXPECT_EQ(ghost.housing, std::nullopt);
}

// The kind hash reads only the ends of long names: names alike there must
// still be told apart, and an empty name must hash like any other.
TEST(World, KindsAlikeAtBothEndsStayApart) {
    GameData data = kinds_data();
    data::model::unit::UnitDef north = data.units.at("spearman");
    north.stats.radius_m = 0.7f;
    // The two names have the same length and differ in one middle letter, so their hashes may
    // coincide and the lookup must compare whole names. The absent northern_c_archer must not be
    // taken for either.
    data.units["northern_a_archer"] = north;
    north.stats.radius_m = 0.9f;
    data.units["northern_b_archer"] = north;
    north.stats.radius_m = 1.1f;
    data.units[""] = north;
    const World w(std::move(data), {});
    EXPECT_EQ(w.unit_radius("northern_a_archer"), 0.7f);
    EXPECT_EQ(w.unit_radius("northern_b_archer"), 0.9f);
    EXPECT_EQ(w.unit_radius(""), 1.1f);
    EXPECT_EQ(w.unit_def("northern_c_archer"), nullptr);

    const sim::world::KindHash hash;
    // A default string_view has a null data pointer and "" does not; with length 0 both must give
    // the same hash.
    EXPECT_EQ(hash(std::string_view{}), hash(""));
    EXPECT_EQ(hash("northern_a_archer"), hash(std::string("northern_a_archer")));
}

TEST(World, CopiesAndMovesLookUpTheirOwnKinds) {
    // Each world answers from its own data: a copy or a moved-to world still
    // finds every kind once the world it came from is gone.
    auto first = std::make_unique<World>(kinds_data(), sim::map::MapGeometry{});
    const World copy(*first);
    World assigned = world_at(20);
    assigned = *first;
    World moved(std::move(*first));
    World move_assigned = world_at(20);
    move_assigned = std::move(moved);
    // Frees the source world. A copy whose lookup table still pointed into it would now read freed
    // memory, and the address checks below would not hold.
    first.reset();
    for (const World* w : std::initializer_list<const World*>{&copy, &assigned, &move_assigned}) {
        ASSERT_NE(w->unit_def("spearman"), nullptr);
        EXPECT_EQ(w->unit_def("spearman"), &w->data().units.at("spearman"));
        EXPECT_EQ(w->unit_radius("spearman"), 0.6f);
        EXPECT_EQ(w->faction("spearman"), &w->data().factions.at("wild"));
        EXPECT_EQ(w->unit_def("ghost"), nullptr);
        EXPECT_EQ(w->kind_count(), 5u);
    }
    // The world moved from answers every kind as missing.
    EXPECT_EQ(moved.kind_count(), 1u);
    // A moved-from world can still be asked: its kind table has shrunk to the one entry for
    // missing kinds.
    EXPECT_EQ(moved.unit_def("spearman"), nullptr);
    EXPECT_EQ(moved.unit_radius("spearman"), 0.5f);
}

TEST(World, SharedByReference) {
    // Copying a SharedWorld copies the pointer and not the data, so both give the same address and
    // the count is 2.
    const sim::world::SharedWorld a = std::make_shared<const World>(kinds_data(), sim::map::MapGeometry{});
    const sim::world::SharedWorld b = a;
    EXPECT_EQ(&a->data(), &b->data());
    EXPECT_EQ(a.use_count(), 2);
}

}  // namespace
