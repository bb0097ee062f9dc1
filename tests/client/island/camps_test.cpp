// The camps of the carousel islands: which props, at which angles and
// distances, and where the table stands.
#include "client/island/camps/camps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/island/layout.h"
#include "client/island/props/models.h"
#include "client/island/props/put.h"
#include "data/model/game_data.h"
#include "island_fixture.h"
#include "sim/map/island.h"

namespace {

namespace camps = client::island::camps;
namespace layout = client::island::layout;
using battle_test::game;
using engine::Vec3;

constexpr float degree = std::numbers::pi_v<float> / 180;

Vec3 out_of(const client::config::Game& g, std::uint32_t key, std::uint32_t i) {
    return client::island::props::flat_unit(layout::island_centre(g, key, i) - Vec3{0, 0, layout::level_z(g, key)});
}

// The turn (degrees, +z toward +x positive) from `out` to the point's direction from c.
float angle_from(Vec3 out, Vec3 c, Vec3 p) {
    const Vec3 v = p - c;
    return std::atan2(out.z * v.x - out.x * v.z, out.x * v.x + out.z * v.z) / degree;
}

std::uint32_t island_of(const client::config::Game& g, std::uint32_t key, const std::string& faction) {
    const auto& islands = g.world->data().levels.at(key).islands;
    for (std::uint32_t i = 0; i < islands.size(); ++i)
        if (islands[i].faction == faction) return i;
    throw std::runtime_error("no island of " + faction);
}

TEST(IslandCamps, PropsByFactionLevelAndPack) {
    const auto discs = client::island::ground::discs(game());
    const float radius = game().world->data().map.island.island_radius_m;
    // Level 1, orcs, with the pack: the four names at their angles, the
    // large ones at ±132° facing the island centre.
    const std::uint32_t orcs = island_of(game(), 1, "orcs");
    const auto& isl = game().world->data().levels.at(1).islands[orcs];
    const auto camp = camps::camp_props(game(), 1, orcs, isl, true, discs);
    const Vec3 c = layout::island_centre(game(), 1, orcs), out = out_of(game(), 1, orcs);
    struct Want {
        const char* name;
        float angle, distance;
    };
    const float g = 0.9f + 0.12f;
    const Want want[] = {{"Campfire", 22, 0.86f * radius},
                         {"Bones_04", -22, 0.86f * radius},
                         {"Tent1", 132, radius - 0.25f - 0.75f * 1.75f * g},
                         {"Rock_15", -132, radius - 0.25f - 0.75f * 1.35f * g}};
    ASSERT_EQ(camp.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(want[k].name);
        const auto& t = camp[k].transform;
        EXPECT_EQ(camp[k].name, want[k].name);
        EXPECT_NEAR(angle_from(out, c, t.translation), want[k].angle, 1e-3f);
        EXPECT_NEAR(std::hypot(t.translation.x - c.x, t.translation.z - c.z), want[k].distance, 1e-3f);
        EXPECT_NEAR(t.scale.x, k < 2 ? g : 0.75f * g, 1e-6f);
        if (const auto h = client::island::ground::height(discs, t.translation.x, t.translation.z))
            EXPECT_FLOAT_EQ(t.translation.y, *h);
    }
    // The tent faces the island centre.
    const Vec3 f = camp[2].transform.rotation.rotate({0, 0, 1});
    const Vec3 in = client::island::props::flat_unit(c - camp[2].transform.translation);
    EXPECT_NEAR(f.x, in.x, 1e-4f);
    EXPECT_NEAR(f.z, in.z, 1e-4f);

    // Level 4, elves, without the pack: seven names, the row cycled.
    const std::uint32_t elves = island_of(game(), 4, "elves");
    std::vector<std::string> names;
    for (const auto& p : camps::camp_props(game(), 4, elves, game().world->data().levels.at(4).islands[elves], false, discs))
        names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"crystal_3", "mushroom", "crystal_2", "bush_01", "crystal_1", "crystal_3",
                                               "mushroom"}));

    // An unknown or wrongly cased faction takes the two-name row.
    for (const char* faction : {"pirates", "Orcs", ""}) {
        data::model::progression::CarouselIsland other{faction, {}};
        const auto row = camps::camp_props(game(), 2, 0, other, true, discs);
        ASSERT_EQ(row.size(), 5u) << faction;
        for (std::size_t k = 0; k < row.size(); ++k) EXPECT_EQ(row[k].name, k % 2 ? "Fence1" : "Prop_Barrel") << faction;
    }
}

TEST(IslandCamps, ALargePropOnASmallIslandStandsAtItsCentre) {
    const auto small = island_test::edited([](data::model::GameData& d) { d.map.island.island_radius_m = 1.0f; });
    const std::uint32_t orcs = island_of(small, 1, "orcs");
    const auto camp = camps::camp_props(small, 1, orcs, small.world->data().levels.at(1).islands[orcs], true,
                                        client::island::ground::discs(small));
    const Vec3 c = layout::island_centre(small, 1, orcs);
    ASSERT_EQ(camp[2].name, "Tent1");
    EXPECT_NEAR(camp[2].transform.translation.x, c.x, 1e-5f);
    EXPECT_NEAR(camp[2].transform.translation.z, c.z, 1e-5f);
}

TEST(IslandCamps, TheTableTakesTheFreestSpotOrNone) {
    const auto discs = client::island::ground::discs(game());
    const auto& data = game().world->data();
    for (const char* faction : {"orcs", "elves", "undead", "dwarves", "western_kingdoms"}) {
        SCOPED_TRACE(faction);
        const std::uint32_t i = island_of(game(), 2, faction);
        const auto& isl = data.levels.at(2).islands[i];
        const auto all = camps::plan(game(), 2, i, isl, true, discs);
        const auto props = camps::camp_props(game(), 2, i, isl, true, discs);
        const auto* table = client::island::props::camp_table(faction);
        ASSERT_TRUE(table);
        ASSERT_EQ(all.size(), props.size() + table->size());
        const Vec3 spot = all[props.size()].transform.translation;
        // Clear of every pedestal of the level and every camp prop.
        const std::uint64_t n = sim::map::island::per_island(data) * data.levels.at(2).islands.size();
        for (std::uint64_t p = 0; p < n; ++p) {
            const Vec3 q = layout::pedestal(game(), 2, p);
            EXPECT_GE(std::hypot(q.x - spot.x, q.z - spot.z), 1.7f);
        }
        for (const auto& p : props)
            EXPECT_GE(std::hypot(p.transform.translation.x - spot.x, p.transform.translation.z - spot.z), 1.4f);
        // Items at a height of 0.7 stand 0.595 m above the ground under them.
        for (std::size_t k = 0; k < table->size(); ++k) {
            const auto& t = all[props.size() + k].transform;
            const float ground = client::island::ground::height(discs, t.translation.x, t.translation.z).value_or(spot.y);
            EXPECT_NEAR(t.translation.y - ground, 0.85f * (*table)[k].offset[1], 1e-4f) << (*table)[k].name;
            EXPECT_NEAR(t.scale.x, 0.85f * (*table)[k].scale, 1e-6f);
            if ((*table)[k].offset[1] == 0.7f) EXPECT_NEAR(t.translation.y - ground, 0.595f, 1e-4f);
        }
        // Without the pack: no table.
        EXPECT_EQ(camps::plan(game(), 2, i, isl, false, discs).size(), camps::camp_props(game(), 2, i, isl, false, discs).size());
    }
    // No table for a faction without one.
    const data::model::progression::CarouselIsland pirates{"pirates", {}};
    EXPECT_EQ(camps::plan(game(), 2, 0, pirates, true, discs).size(), 5u);

    const Vec3 c{0, 0, 100}, out{0, 0, 1};
    // Nothing near: every candidate ties and the last one wins (145°, 0.87 r).
    const auto last = camps::table_spot(c, out, 10, 3, {}, {});
    ASSERT_TRUE(last);
    const Vec3 want = c + client::island::props::turned(out, 145 * degree) * 8.7f;
    EXPECT_NEAR(last->x, want.x, 1e-4f);
    EXPECT_NEAR(last->z, want.z, 1e-4f);
    EXPECT_EQ(last->y, 3.0f);
    // A pedestal at the centre of a tiny island leaves no spot; so does a
    // camp point there.
    EXPECT_FALSE(camps::table_spot(c, out, 1, 0, {c}, {}));
    EXPECT_FALSE(camps::table_spot(c, out, 1.5f, 0, {}, {c}));
    // The spot keeps the most clearance: away from a pedestal at +x.
    const auto away = camps::table_spot(c, out, 10, 0, {c + Vec3{9, 0, 0}}, {});
    ASSERT_TRUE(away);
    EXPECT_LT(away->x, 0.0f);
}

}  // namespace
