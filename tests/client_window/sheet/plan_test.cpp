/*
 * Checks the lists of shots that the sheets work through. The three plans come first, with their
 * order, labels, file names and camera values; then the filter by scene name, the choice of a
 * sheet from the launch options and the wait before a picture. The later tests lean on the sizes
 * set by the earlier ones, 60 camera, 21 look and 10 map shots, so a shot added to a plan changes
 * several of the numbers here.
 */
#include "client/sheet/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client/config/launch.h"
#include "client/sheet/sheet.h"
#include "sheet/sheet_helpers.h"

namespace {

using client::sheet::Shot;

std::vector<std::string> files(const std::vector<Shot>& shots) {
    std::vector<std::string> out;
    for (const Shot& s : shots) out.push_back(s.file());
    return out;
}

// Keeps the plan's order and any repeats, so comparing the result checks the order as well as the
// names.
std::vector<std::string> scenes(const std::vector<Shot>& shots) {
    std::vector<std::string> out;
    for (const Shot& s : shots) out.push_back(s.scene);
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(SheetPlan, CameraPlanIsFivePicksAndFifteenSweepsPerScene) {
    const auto shots = client::sheet::plan();
    ASSERT_EQ(shots.size(), 60u);
    const std::string scene_order[] = {"Base", "Centre", "Island"};
    const std::string group_order[] = {"Picks", "Picks", "Picks", "Picks", "Picks", "Distance", "Distance",
                                       "Distance", "Distance", "Distance", "Pitch", "Pitch", "Pitch", "Pitch",
                                       "Pitch", "Lens", "Lens", "Lens", "Lens", "Lens"};
    // Each scene has 20 shots in a row, so i / 20 gives the scene and i % 20 the place within it.
    // Shot 47 is in scene 2, Island, at place 7, a Distance shot.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].scene, scene_order[i / 20]) << i;
        EXPECT_EQ(shots[i].group, group_order[i % 20]) << i;
        EXPECT_EQ(shots[i].island, i / 20 == 2) << i;
        EXPECT_FALSE(shots[i].look) << i;
    }
    EXPECT_EQ(shots[0].label, "Golden middle: 36 m, 52°, 35° lens");
    EXPECT_EQ(shots[4].label, "Your 13:16 view: 29 m, 54°, 45° lens");
    EXPECT_EQ(shots[40].label, "Carousel close: 18 m, 46°, 40° lens");
    EXPECT_EQ(shots[5].label, "18 m");
    EXPECT_EQ(shots[10].label, "45° pitch");
    // Labels speak in degrees while the shot stores radians.
    EXPECT_NEAR(shots[0].pitch, 52 * 0.017453292f, 1e-6f);
    EXPECT_NEAR(shots[0].fov, 35 * 0.017453292f, 1e-6f);

    // The lens sweep keeps the ground as wide as 40° at 26 m.
    std::vector<std::string> lens;
    for (const Shot& s : shots)
        if (s.scene == "Base" && s.group == "Lens") lens.push_back(s.label);
    // The ground's width goes with distance times the tangent of half the lens angle. At 40° and
    // 26 m that is 26 * tan 20° = 9.46, so a 30° lens needs 9.46 / tan 15° = 35.3 m and a 60° lens
    // 16.4 m.
    EXPECT_EQ(lens, (std::vector<std::string>{"30° lens at 35.3 m", "35° lens at 30.0 m", "40° lens at 26.0 m",
                                              "50° lens at 20.3 m", "60° lens at 16.4 m"}));
    EXPECT_NEAR(client::sheet::same_view_distance(40), 26.0f, 1e-4f);

    const auto names = files(shots);
    // Names use whole metres, so 35.3 m becomes 35m. The group is part of the name because the
    // Lens and Distance sweeps both contain 26 m, 56° and 40°, and would otherwise write to the
    // same file.
    for (const char* f : {"base-picks-36m-52deg-35lens.png", "island-lens-35m-56deg-30lens.png",
                          "base-lens-26m-56deg-40lens.png", "base-distance-26m-56deg-40lens.png",
                          "centre-pitch-26m-70deg-40lens.png", "island-picks-70m-60deg-40lens.png"})
        EXPECT_TRUE(has(names, f)) << f;
}

TEST(SheetPlan, LookPlanIsEveryPresetOverTheThreeScenes) {
    const auto shots = client::sheet::look_plan(sheet_test::game());
    ASSERT_EQ(shots.size(), 21u);
    const auto names = client::sheet::look_names();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "Before (no post)");
    EXPECT_EQ(names[1], "Painted");
    // Presets run on the outside and scenes on the inside: shot 11 has look 11 / 3 = 3 and is the
    // third scene, Island, hence its file name below.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].look, i / 3) << i;
        EXPECT_EQ(shots[i].label, names[i / 3]) << i;
        EXPECT_EQ(shots[i].group, "Look");
    }
    EXPECT_EQ(shots[11].file(), "look-3-island.png");
    EXPECT_EQ(shots[0].file(), "look-0-base.png");
    // The island shots stand back by 2.6 times the island's reach.
    const auto& island = sheet_test::game().world->data().map.island;
    EXPECT_FLOAT_EQ(shots[2].distance, (island.island_distance_m + island.island_radius_m) * 2.6f);
    EXPECT_TRUE(shots[2].island);
    EXPECT_FLOAT_EQ(shots[1].distance, 36.0f);
}

TEST(SheetPlan, MapPlanTakesTenPlacesAndOnlyTheOverviewSetsALook) {
    const auto shots = client::sheet::map_plan();
    EXPECT_EQ(scenes(shots), (std::vector<std::string>{"Base", "Gate", "Courtyard", "Wonder", "Lane", "Centre", "Edge",
                                                       "Island", "Olympus", "Overview"}));
    // Stops one short of the end to leave out the overview. Adding to i, not subtracting from the
    // size, avoids an unsigned wrap on an empty list.
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) EXPECT_FALSE(shots[i].look) << i;
    // Look 0 is a real preset and differs from having no look at all.
    EXPECT_EQ(shots.back().look, 0u);
    EXPECT_EQ(shots.back().file(), "map-overview.png");
    EXPECT_EQ(shots.back().label, "Overview: 330 m, 70°, 35° lens");
    EXPECT_TRUE(shots[7].island && shots[8].island);
    // A map shot's name is its place, whatever its look.
    EXPECT_EQ(shots[0].file(), "map-base.png");
}

TEST(SheetPlan, SheetOnlyKeepsTheNamedScenesInPlanOrderIgnoringCase) {
    struct Case {
        std::vector<std::string> only;
        std::size_t camera, map;
    };
    // An empty filter keeps everything, while a name that matches nothing keeps nothing. The
    // camera plan has no Gate scene, so "centre" and "gate" together give just the 20 Centre shots
    // there, but two places on the map.
    const Case cases[] = {
        {{}, 60, 10},
        {{"centre", "gate"}, 20, 2},
        {{"CENTRE"}, 20, 1},
        {{"Nowhere"}, 0, 0},
        {{"base", "island"}, 40, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::sheet::keep(client::sheet::plan(), c.only).size(), c.camera);
        EXPECT_EQ(client::sheet::keep(client::sheet::map_plan(), c.only).size(), c.map);
    }
    // The filter names Centre first, yet Gate comes out first, as in the plan.
    EXPECT_EQ(scenes(client::sheet::keep(client::sheet::map_plan(), {"centre", "gate"})),
              (std::vector<std::string>{"Gate", "Centre"}));
    for (const Shot& s : client::sheet::keep(client::sheet::plan(), {"centre", "gate"})) EXPECT_EQ(s.scene, "Centre");
}

TEST(SheetPlan, TheFirstSheetOptionCountsAndLooksWaitLonger) {
    client::config::Launch launch;
    // Both options are set, the map sheet first, and the camera sheet still wins: the order is
    // fixed and does not depend on which was assigned first.
    launch.map_sheet = "maps";
    launch.camera_sheet = "cameras";
    auto chosen = client::sheet::choose(launch, sheet_test::game());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->folder, "cameras");
    EXPECT_EQ(chosen->mode, "camera sheet");
    EXPECT_EQ(chosen->shots.size(), 60u);

    // The map sheet is still set here, so this also shows the look sheet going ahead of it.
    launch.camera_sheet.reset();
    launch.look_sheet = "looks";
    launch.sheet_only = {"base"};
    chosen = client::sheet::choose(launch, sheet_test::game());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->folder, "looks");
    EXPECT_EQ(chosen->shots.size(), 7u);
    EXPECT_FALSE(client::sheet::choose(client::config::Launch{}, sheet_test::game()));

    // The wait depends on whether the shot itself carries a look, not on the kind of sheet: 3 s
    // with one, 0.4 s without.
    EXPECT_EQ(client::sheet::settle_seconds(client::sheet::look_plan(sheet_test::game())[0]), 3.0);
    EXPECT_EQ(client::sheet::settle_seconds(client::sheet::plan()[0]), 0.4);
    // The overview carries a look, so it waits for it too.
    EXPECT_EQ(client::sheet::settle_seconds(client::sheet::map_plan().back()), 3.0);
    EXPECT_EQ(client::sheet::settle_seconds(client::sheet::map_plan()[0]), 0.4);
}

}  // namespace
