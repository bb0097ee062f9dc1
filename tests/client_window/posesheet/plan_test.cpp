/*
 * Checks the arithmetic that turns a list of sheet names into a picture: parsing hero names,
 * choosing gear, laying out cells, and placing bodies, camera and ground. The number of names
 * gives a grid, the grid gives the image height and the stage, and each cell gives a clip, a
 * moment in it and a transform. Nothing is drawn; expected values are literals or short sums, so a
 * changed constant in the plan shows up as a failing number.
 */
#include "client/posesheet/plan.h"

#include <gtest/gtest.h>

namespace {

using namespace client::posesheet;
using client::art::Clip;

TEST(PoseSheetPlan, HeroEntries) {
    struct Case {
        const char* name;
        std::optional<HeroEntry> want;
    };
    // A level that does not parse or is out of range falls back to 4 without spoiling the path:
    // "3a" still gives Dark. The prefix and the path are case-sensitive.
    const Case cases[] = {
        {"hero:x:3:dark", HeroEntry{"x", 3, Path::Dark}},
        {"hero:x", HeroEntry{"x", 4, std::nullopt}},
        {"hero:x:+3:light", HeroEntry{"x", 3, Path::Light}},
        {"hero:x:-1", HeroEntry{"x", 4, std::nullopt}},
        {"hero:x:3a:dark", HeroEntry{"x", 4, Path::Dark}},
        {"hero:x::Dark", HeroEntry{"x", 4, std::nullopt}},
        {"hero:x:99999999999", HeroEntry{"x", 4, std::nullopt}},
        {"hero:", HeroEntry{"", 4, std::nullopt}},
        {"hero", std::nullopt},
        {"hu_footman", std::nullopt},
        {"Hero:x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(hero_entry(c.name), c.want) << c.name;
}

TEST(PoseSheetPlan, HeroGearAtLevelsTwoToFour) {
    const auto three = gear_of(HeroEntry{"x", 3, Path::Dark});
    EXPECT_EQ(three.hero, "x");
    EXPECT_EQ(three.hand, Path::Dark);
    EXPECT_EQ(three.back, Path::Dark);
    EXPECT_FALSE(three.head);
    const auto two = gear_of(HeroEntry{"x", 2, Path::Light});
    EXPECT_EQ(two.hand, Path::Light);
    EXPECT_FALSE(two.back);
    const auto none = gear_of(HeroEntry{"x", 4, std::nullopt});
    EXPECT_FALSE(none.hand || none.back || none.head);
}

TEST(PoseSheetPlan, GridAndImage) {
    struct Case {
        std::size_t names;
        bool lineup;
        Grid grid;
        std::uint32_t height;
    };
    // A row takes 340 pixels, so 10 rows give 3400, but 20 rows stop at 6000 instead of 6800. No
    // names lay out like one name.
    const Case cases[] = {
        {2, false, {6, 10}, 3400}, {2, true, {2, 5}, 1700}, {4, false, {6, 20}, 6000},
        {1, false, {6, 5}, 1700},  {0, false, {6, 5}, 1700}, {1, true, {1, 5}, 1700},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid(c.names, c.lineup), c.grid) << c.names << c.lineup;
        EXPECT_EQ(image_height(grid(c.names, c.lineup).rows), c.height) << c.names << c.lineup;
    }
    EXPECT_EQ(image_height(1), 680u);
}

TEST(PoseSheetPlan, Cells) {
    const auto normal = cells(2, false);
    // Two names times five clips times six columns. Row 9 is therefore the second name's fifth
    // clip.
    ASSERT_EQ(normal.size(), 60u);
    EXPECT_EQ(normal[0], (Cell{0, 0, 0, Clip::Idle, 0}));
    EXPECT_EQ(normal[5].fraction, 1.0f);
    EXPECT_EQ(normal[6], (Cell{0, 1, 0, Clip::Walk, 0}));
    EXPECT_EQ(normal[59], (Cell{1, 9, 5, Clip::Death, 1}));
    const auto lineup = cells(2, true);
    ASSERT_EQ(lineup.size(), 10u);
    for (const Cell& c : lineup) EXPECT_FLOAT_EQ(c.fraction, 0.35f);
    // In a line-up the names are the columns and the clips the rows: index 6 is row 1 times 2 plus
    // column 1.
    EXPECT_EQ(lineup[6], (Cell{1, 1, 1, Clip::Walk, 0.35f}));
}

TEST(PoseSheetPlan, HoldTime) {
    EXPECT_FLOAT_EQ(hold_time(1, 2), 1.99f);  // just before the end
    EXPECT_FLOAT_EQ(hold_time(0, 2), 0);
    EXPECT_FLOAT_EQ(hold_time(0.4f, 2), 0.8f);
    EXPECT_FLOAT_EQ(hold_time(1, 0), 0);
    // Taking 0.01 s off this clip would go below zero, so the time stays at 0.
    EXPECT_FLOAT_EQ(hold_time(1, 0.005f), 0);
}

TEST(PoseSheetPlan, SizesAndScales) {
    EXPECT_FLOAT_EQ(cell_size({Body{}}), 2.4f);
    EXPECT_FLOAT_EQ(cell_size({Body{0.5f, 1}, Body{1.5f, 2}}), 9.6f);
    EXPECT_FLOAT_EQ(cell_size({Body{1.0f, 0.5f}}), 3.2f);
    EXPECT_FLOAT_EQ(model_scale(Body{0.5f, 1.3f}), 1.3f);
    EXPECT_FLOAT_EQ(model_scale(Body{1.2f, 1}), 2.0f);
    EXPECT_FLOAT_EQ(model_scale(Body{1.2f, 1, true}), 1.0f);
    EXPECT_FLOAT_EQ(model_scale(Body{3, 2, false, true}), 1.0f);

    const engine::Transform t = place(Cell{0, 9, 5, Clip::Death, 1}, 2.4f, 1.5f);
    // Column 5 times 2.4; columns run along x and rows along z.
    EXPECT_FLOAT_EQ(t.translation.x, 12);
    EXPECT_FLOAT_EQ(t.translation.z, 9 * 2.4f - 900);
    EXPECT_EQ(t.scale, (engine::Vec3{1.5f, 1.5f, 1.5f}));

    // One kind: W = 14.4, H = 12; D = max(6, 5.184) / tan 15.
    const auto st = stage(Grid{6, 5}, 2.4f);
    // The divisor is tan 15. Below, 0.5 and 0.8660254 are the sine and cosine of 30 degrees, the
    // camera's downward tilt.
    const float d = 6.0f / 0.2679492f;
    EXPECT_FLOAT_EQ(st.centre.x, 6);
    EXPECT_FLOAT_EQ(st.centre.z, 4.8f - 900);
    EXPECT_NEAR(st.camera.translation.y, 0.5f * d, 1e-3f);
    EXPECT_NEAR(st.camera.translation.z, 4.8f - 900 + 0.8660254f * d, 1e-3f);
    EXPECT_FLOAT_EQ(st.ground_x, 24);
    EXPECT_FLOAT_EQ(st.ground_z, 21.6f);
}

}  // namespace
