/*
 * Checks the arithmetic behind the gear sheet with direct calls, without an app or a world. It
 * covers which finish a level gets, which units are shown, how many pictures their rows fill, and
 * where cells, camera and ground go. The spacing comes first in the layout: the same value is
 * passed to cell and stage, which must agree on it for the camera to be centred on the grid.
 */
#include "client/gearsheet/plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace client::gearsheet;

// The levels sit on the edges of the bands: 1 and 2 give 2, 3 to 5 give 3, 6 to 8 give 4, 9 gives
// 5, and 10 upwards stays at 6. No case yields 1.
TEST(GearSheetPlan, FinishOfEachLevel) {
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {5, 3}, {6, 4},
                                                            {8, 4}, {9, 5}, {10, 6}, {11, 6}, {4000000000u, 6}};
    for (const auto& [level, want] : cases) EXPECT_EQ(finish(level), want) << level;
    std::vector<std::uint8_t> columns;
    for (std::uint32_t l : levels) columns.push_back(finish(l));
    EXPECT_EQ(columns, (std::vector<std::uint8_t>{0, 2, 2, 3, 4, 6}));
}

TEST(GearSheetPlan, ChoosingUnits) {
    // hu_paladin comes before hu_lancer here yet is the one dropped, so the limit of two per model
    // applies after sorting by kind.
    const std::vector<Candidate> all{
        {"hu_knight", "humans_cavalry"}, {"hu_footman", "humans_infantry"}, {"hu_paladin", "humans_cavalry"},
        {"hu_lancer", "humans_cavalry"}, {"hu_stub", "humans_archer", true}, {"hu_ghost", std::nullopt},
        {"or_grunt", "orcs_infantry"},
    };
    // Two kinds of one model shown, the third not; stand-ins and kinds
    // without a model left out; by (model, kind).
    EXPECT_EQ(choose(all, {}), (std::vector<Unit>{{"hu_knight", "humans_cavalry"},
                                                  {"hu_lancer", "humans_cavalry"},
                                                  {"hu_footman", "humans_infantry"},
                                                  {"or_grunt", "orcs_infantry"}}));
    // Named: in the given order, stand-ins allowed, no model dropped.
    EXPECT_EQ(choose(all, {"or_grunt", "hu_ghost", "nobody", "hu_stub"}),
              (std::vector<Unit>{{"or_grunt", "orcs_infantry"}, {"hu_stub", "humans_archer"}}));
    // Names that match nothing give an empty choice; they do not fall back to the automatic one
    // that an empty list asks for.
    EXPECT_TRUE(choose(all, {"nobody"}).empty());
}

TEST(GearSheetPlan, TwelveRowsAPicture) {
    // Rows are divided by twelve and rounded up, with at least one picture: 61 rows need 6, and 0
    // rows still need 1.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 1}, {1, 1}, {12, 1}, {13, 2}, {24, 2}, {25, 3}, {61, 6}};
    for (const auto& [rows, want] : cases) EXPECT_EQ(pages(rows), want) << rows;
    EXPECT_EQ(picture_name(0), "gear.png");
    EXPECT_EQ(picture_name(1), "gear-2.png");
    EXPECT_EQ(picture_name(11), "gear-12.png");
}

TEST(GearSheetPlan, SpacingFollowsTheWidestBody) {
    EXPECT_EQ(spacing(0.5f), (Spacing{2.6f, 3.2f}));
    EXPECT_EQ(spacing(0), (Spacing{2.6f, 3.2f}));
    const Spacing wide = spacing(1.5f);
    EXPECT_FLOAT_EQ(wide.x, 5.25f);
    EXPECT_FLOAT_EQ(wide.z, 5.25f);
}

TEST(GearSheetPlan, GridAndStage) {
    const Spacing s = spacing(0.5f);
    const engine::Transform t = cell(1, 5, s);
    // Column 5 at 2.6 apart gives 13; row 1 is 3.2 beyond row 0 at z 900. The quaternion's y is
    // the sine of half the turn, so 0.175 means a turn of 0.35 radians.
    EXPECT_FLOAT_EQ(t.translation.x, 13);
    EXPECT_FLOAT_EQ(t.translation.z, 903.2f);
    EXPECT_NEAR(t.rotation.y, std::sin(0.175f), 1e-6f);

    // Two rows: W = 15.6, D = 6.4; R = 1.45 W + 6 at 38 degrees.
    const Stage st = stage(s, 2);
    // The centre is midway between the outer cells: 5 x 2.6 / 2 = 6.5, and 900 + 3.2 / 2 = 901.6.
    // The ground adds 12 to both W and D.
    EXPECT_FLOAT_EQ(st.centre.x, 6.5f);
    EXPECT_FLOAT_EQ(st.centre.z, 901.6f);
    const float r = 1.45f * 15.6f + 6;
    EXPECT_NEAR(st.camera.translation.y, r * 0.6156615f, 1e-3f);
    EXPECT_NEAR(st.camera.translation.z, 901.6f + r * 0.7880108f, 1e-3f);
    EXPECT_FLOAT_EQ(st.ground_x, 27.6f);
    EXPECT_FLOAT_EQ(st.ground_z, 18.4f);
    EXPECT_FLOAT_EQ(st.fov_y, 0.610865f);
    // The camera looks at the centre.
    const engine::Vec3 d = st.camera.rotation.rotate({0, 0, -1});
    EXPECT_NEAR(d.x, 0, 1e-5f);
    EXPECT_NEAR(std::atan2(-d.y, -d.z), 38.0f * 3.14159265f / 180, 1e-4f);
}

}  // namespace
