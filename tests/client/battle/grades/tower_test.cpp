/*
 * Checks the numbers from which a graded tower is built, without any world or entities. The first
 * tests pin the measures by stage, damage and tier, including what happens past the last table
 * row. The later ones pass a Grade with a scale, team colour and rotation to grades::tower and
 * compare the base, tapestry, crown and light it returns. Their expected values are partly rebuilt
 * from the same measures, such as shaft and crown_share, so a wrong measure shows up in the first
 * group, not necessarily in the second.
 */
#include "client/battle/grades/tower.h"

#include <gtest/gtest.h>

namespace {

namespace grades = client::battle::grades;
using client::battle::turrets::Turret;
using grades::Grade;
using grades::Srgb;

TEST(GradesMeasures, CrownShareAndStone) {
    // The share runs evenly from 0.3 at stage 0 to 1 at stage 4: stage 2 gives 0.3 + 0.7 × 2/4 =
    // 0.65. Later stages stay at 1.
    EXPECT_FLOAT_EQ(grades::crown_share(0), 0.3f);
    EXPECT_FLOAT_EQ(grades::crown_share(2), 0.65f);
    EXPECT_FLOAT_EQ(grades::crown_share(4), 1.0f);
    EXPECT_FLOAT_EQ(grades::crown_share(200), 1.0f);

    EXPECT_EQ(grades::stone(0), (Srgb{1.25f, 1.18f, 1.0f, 1.0f}));
    const Srgb worn = grades::stone(2);
    // Wear darkens the three colours by one factor, so red goes from 1.25 to 0.9, and leaves alpha
    // alone.
    EXPECT_FLOAT_EQ(worn.r, 1.25f * 0.72f);
    EXPECT_FLOAT_EQ(worn.g, 1.18f * 0.72f);
    EXPECT_FLOAT_EQ(worn.b, 0.72f);
    EXPECT_FLOAT_EQ(worn.a, 1.0f);
}

TEST(GradesMeasures, TablesClampToTheirLastRow) {
    struct Case {
        std::uint8_t tier;
        float low, high, length, divisor, top_factor;
    } cases[] = {
        {0, 0.97f, 2.13f, 2.91f, 2.12f, 2.89f},
        {1, 0.97f, 2.13f, 2.91f, 2.14f, 2.91f},
        {2, 0.88f, 1.89f, 3.04f, 2.13f, 2.91f},
        {9, 0.88f, 1.89f, 3.04f, 2.13f, 2.91f},
    };
    for (const Case& c : cases) {
        const grades::Stretch s = grades::shaft(c.tier);
        EXPECT_EQ(s.low, c.low);
        EXPECT_EQ(s.high, c.high);
        // The stretch makes the column longer by a quarter of its length, all of it between low
        // and high. For tier 0 that is 0.25 × 2.91 = 0.7275 over a band of 1.16, a factor of about
        // 1.627.
        EXPECT_FLOAT_EQ(s.factor, 1.0f + 0.25f * c.length / (c.high - c.low)) << int(c.tier);
        EXPECT_EQ((std::array{s.skirt_top, s.skirt_pivot, s.skirt_from, s.skirt_keep}),
                  (std::array{0.9f, 0.74f, 0.95f, 0.75f}));
        // The footing shares the shaft's band and skirt but is not stretched, so only the factor
        // differs.
        grades::Stretch kept = s;
        kept.factor = 1.0f;
        EXPECT_EQ(grades::footing(c.tier), kept);

        const auto [top, length] = grades::tower_top(4.58f, c.tier);
        EXPECT_FLOAT_EQ(top, 2.0f * 1.25f * c.length);
        EXPECT_EQ(length, c.length);
        // For tier 0 the scale is 3.78 / 2.12, about 1.783, and the top 1.783 × 2.89, about 5.15.
        EXPECT_FLOAT_EQ(grades::bastion_scale(c.tier), 3.78f / c.divisor);
        EXPECT_FLOAT_EQ(grades::bastion_top(c.tier), 3.78f / c.divisor * c.top_factor);
    }
    EXPECT_EQ(grades::tower_row(7).base, "Tower_Base2_3");
}

TEST(GradesMeasures, GateTopIsTheGreatGateFromTierThree) {
    EXPECT_FLOAT_EQ(grades::gate_top(0), 3.78f / 2.12f * 2.89f);
    EXPECT_FLOAT_EQ(grades::gate_top(2), 3.78f / 2.13f * 2.91f);
    // Tiers 0 and 2 follow the bastion's formula. From tier 3 the height is a fixed number, not
    // the clamped last row, hence the exact comparison.
    EXPECT_EQ(grades::gate_top(3), 11.2f);
    EXPECT_EQ(grades::gate_top(250), 11.2f);
}

// The default build of 4 gives a crown its full share, so tests that don't care about the stage
// can leave it out.
Grade crowned(const char* crown, std::uint8_t tier = 0, std::uint8_t build = 4) {
    Grade g;
    g.crown = crown;
    g.tier = tier;
    g.build = build;
    return g;
}

// Height and width scales differ, so a result that used the wrong one would not match.
const engine::Vec3 scale{0.85f, 1.0f, 0.85f};
const Srgb team{0.18f, 0.45f, 0.95f, 1.0f};
// 45 degrees about the vertical axis, to tell a turned crown from an unturned one.
const engine::Quat turn{0.0f, 0.38268343f, 0.0f, 0.9238795f};

TEST(GradesTower, BaseAndTapestryFollowTheTierBand) {
    Grade g;
    g.tier = 2;
    g.damage = 1;
    const grades::TowerParts parts = grades::tower(g, {2.0f, 3.0f, 2.0f}, team, turn);
    EXPECT_EQ(parts.base.model, "Tower_Base2_3");
    // The tint goes by damage, not by tier: the two differ here, so mixing them up would give
    // stone(2).
    EXPECT_EQ(parts.base.tint, grades::stone(1));
    EXPECT_EQ(parts.base.scale, (engine::Vec3{2.0f, 3.0f, 2.0f}));
    EXPECT_EQ(parts.base.stretch, grades::shaft(2));
    EXPECT_FALSE(parts.crown);
    EXPECT_FALSE(parts.light);

    const float span = 1.89f - 0.88f;
    const float s = grades::shaft(2).factor;
    EXPECT_EQ(parts.tapestry.colour, team);
    EXPECT_FLOAT_EQ(parts.tapestry.radius, 0.93f * 2.0f + 0.03f);
    // The stretch adds (s - 1) × span = 0.25 × 3.04 = 0.76, so the top is 3 × (1.89 + 0.76 - 0.05)
    // = 7.8.
    EXPECT_FLOAT_EQ(parts.tapestry.top, 3.0f * (1.89f + (s - 1.0f) * span - 0.05f));
    EXPECT_FLOAT_EQ(parts.tapestry.drop, 0.45f * 3.0f * span * s);
}

TEST(GradesTower, CrownsByName) {
    struct Case {
        const char* crown;
        const char* model;
        std::optional<Turret> turret;
        bool turned;
        bool light;
    } cases[] = {
        {"ballista", "Tow_Crossbow2", Turret{false}, true, false},
        {"arcane", "Tow_Crystal2", Turret{true}, false, true},
        {"tesla", "Tow_Tesla2", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        const grades::TowerParts parts = grades::tower(crowned(c.crown, 1), scale, team, turn);
        ASSERT_TRUE(parts.crown) << c.crown;
        EXPECT_EQ(parts.crown->model, c.model);
        EXPECT_EQ(parts.crown->turret, c.turret) << c.crown;
        // Only the ballista takes the tower's rotation; the other two crowns keep the identity.
        EXPECT_EQ(parts.crown->rotation, c.turned ? turn : engine::Quat::identity()) << c.crown;
        EXPECT_EQ(parts.light.has_value(), c.light) << c.crown;
    }
    EXPECT_FALSE(grades::tower(crowned("catapult"), scale, team, turn).crown);
    // Names match by exact case, and an unmatched name gives no crown.
    EXPECT_FALSE(grades::tower(crowned("Ballista"), scale, team, turn).crown);
}

TEST(GradesTower, CrownRisesWithItsStageOnTopOfTheStretchedColumn) {
    const float s = grades::shaft(0).factor;
    // The crown sits above the column's added length: 2.91 + 0.7275 = 3.6375 at each stage. Only
    // its size grows, from 0.8 × 0.3 × 0.85 = 0.204 at stage 0 to 0.68 at stage 4.
    const float top = 2.91f + (s - 1.0f) * (2.13f - 0.97f);
    for (std::uint8_t stage : {0, 2, 4}) {
        const grades::TowerParts parts = grades::tower(crowned("ballista", 0, stage), scale, team, turn);
        ASSERT_TRUE(parts.crown);
        EXPECT_FLOAT_EQ(parts.crown->height, top * 1.0f);
        EXPECT_FLOAT_EQ(parts.crown->scale, 0.8f * grades::crown_share(stage) * 0.85f) << int(stage);
    }
}

TEST(GradesTower, CrystalLightGrowsWithTheTier) {
    const float s = grades::shaft(2).factor;
    const float top = 3.04f + (s - 1.0f) * (1.89f - 0.88f);
    const grades::TowerParts parts = grades::tower(crowned("arcane", 2, 2), scale, team, turn);
    ASSERT_TRUE(parts.light);
    EXPECT_EQ(parts.light->colour, (Srgb{0.3f, 0.55f, 1.0f, 1.0f}));
    EXPECT_EQ(parts.light->lumens, 180000.0f);
    EXPECT_EQ(parts.light->range_m, 9.0f);
    EXPECT_FALSE(parts.light->shadows);
    // The light rises with the crown's size as well: 3.8 + 1.4 × 0.65 × 0.85, about 4.57. Its
    // lumens go by tier alone.
    EXPECT_FLOAT_EQ(parts.light->height, top + 1.4f * grades::crown_share(2) * 0.85f);

    EXPECT_EQ(grades::crystal_lumens(0), 60000.0f);
    EXPECT_EQ(grades::crystal_lumens(1), 120000.0f);
    // Each tier adds 60000 up to tier 2, and later tiers stay there.
    EXPECT_EQ(grades::crystal_lumens(7), 180000.0f);
    // Lumens spread over the whole sphere: 60000 / 4π.
    EXPECT_NEAR(grades::candela_of_lumens(60000.0f), 4774.648f, 0.01f);
}

}  // namespace
