// The input check against an application: the start-up's folder (made with
// its parents, or an error and status 1 when it cannot be), the projection
// the aims use, and the two queries over the scene.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "client/inputcheck/plugin.h"
#include "logging/logging.h"

namespace {

using namespace client::inputcheck;

// A folder of its own for each test, deleted with everything in it at the end of the scope. Two
// random numbers in the name keep runs on the same machine apart.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("varnholt-icw-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Runs the start-up with the folder; returns the exit asked for, if any.
std::optional<engine::AppExit> started(engine::App& app, std::optional<std::filesystem::path> folder) {
    client::config::Launch launch;
    launch.input_check = std::move(folder);
    // The launch settings go in before the plugin and the update, because the start-up reads the
    // folder from them.
    app.insert_resource(launch);
    app.add_plugin(InputCheckPlugin{});
    app.update();
    std::optional<engine::AppExit> exit;
    const auto& exits = app.world().resource<engine::Messages<engine::AppExit>>();
    // Walks the messages still held, from oldest to newest, so the last exit wins. If none was
    // written the loop doesn't run and the result stays empty, meaning the application goes on.
    for (std::uint64_t n = exits.oldest(); n < exits.next_sequence(); ++n) exit = exits.at(n);
    return exit;
}

TEST(InputCheckStart, MakesTheFolderWithItsParentsAndInsertsTheCheck) {
    // Declared before the application and so destroyed after it: the folder outlives whatever
    // might still use it.
    TempDir dir;
    engine::App app;
    EXPECT_FALSE(started(app, dir.path / "a" / "b"));
    ASSERT_TRUE(app.world().has<Check>());
    EXPECT_EQ(app.world().resource<Check>().folder, dir.path / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "a" / "b"));

    // Without a folder the check is off: no exit is asked for and no Check resource appears.
    engine::App none;
    EXPECT_FALSE(started(none, std::nullopt));
    EXPECT_FALSE(none.world().has<Check>());
}

TEST(InputCheckStart, AFolderThatCannotBeMadeEndsTheRunWithStatusOne) {
    TempDir dir;
    { std::ofstream(dir.path / "file") << "x"; }
    // Two ways to fail: the path itself is a regular file, and its parent is one.
    for (const auto& bad : {dir.path / "file", dir.path / "file" / "under"}) {
        // Captures the log for this case alone, which is what lets the test ask for exactly one
        // error.
        logging::Capture log;
        engine::App app;
        const auto exit = started(app, bad);
        ASSERT_TRUE(exit) << bad;
        EXPECT_EQ(exit->code, 1);
        EXPECT_FALSE(app.world().has<Check>());
        const auto errors = log.at(logging::Level::error, "client::inputcheck");
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 tests for a prefix. What follows it is left open, as the system's
        // own error text differs between platforms.
        EXPECT_EQ(errors[0].message.rfind("cannot create the input check folder: ", 0), 0u) << errors[0].message;
    }
}

TEST(InputCheckProject, PointsInViewLandInTheWindowAndOthersDoNot) {
    ::render::Camera3d camera;
    camera.projection = ::render::Perspective{1.0f, 0.1f, 1000.0f};
    engine::GlobalTransform at;  // at the origin, looking down -z
    const std::pair<float, float> window{1600, 900};
    struct Case {
        engine::Vec3 point;
        std::optional<std::pair<float, float>> want;
    };
    // Half of the 1 radian vertical field of view. At depth 10 the view reaches 10 * 0.546 = 5.46
    // up and, at 16:9, 9.71 to the side. A point half way up therefore lands at y = 450 - 225 =
    // 225, since window y grows downwards, and one at 9.71 lands on the right edge, 1600, which
    // still counts as inside.
    const float t = std::tan(0.5f);
    const Case cases[] = {
        {{0, 0, -10}, std::pair{800.0f, 450.0f}},
        {{0, 10 * t / 2, -10}, std::pair{800.0f, 225.0f}},
        {{10 * t * 16 / 9, 0, -10}, std::pair{1600.0f, 450.0f}},
        {{0, 0, 10}, std::nullopt},              // behind
        {{0, 0, -0.05f}, std::nullopt},          // nearer than the near plane
        {{100, 0, -10}, std::nullopt},           // outside the window
    };
    for (const Case& c : cases) {
        const auto got = project(camera, at, window, c.point);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.point.x << " " << c.point.z;
        if (!got) continue;
        EXPECT_NEAR(got->first, c.want->first, 0.5f);
        EXPECT_NEAR(got->second, c.want->second, 0.5f);
    }
    // A window with no width gives no position, even for a point straight ahead.
    EXPECT_FALSE(project(camera, at, {0, 900}, {0, 0, -10}));
}

TEST(InputCheckScene, OwnPointsSkipOthersAndDownedUnitsAndHeadingFollowsTheAvatar) {
    client::battle::scene::Scene scene;
    // A scene that has no frame yet answers false instead of reading the missing frame.
    EXPECT_FALSE(heading_to(scene, 0));
    scene.frame.emplace();
    // The x position equals the id, so each point can be traced back to its unit.
    auto unit = [](std::uint32_t id, std::uint8_t seat, bool pinned) {
        client::battle::scene::SceneUnit u;
        u.id = {id};
        u.view.owner.seat = seat;
        u.view.pinned = pinned;
        u.pos = {float(id), 2};
        return u;
    };
    // For seat 0, unit 2 drops out by its owner and unit 3 because it is pinned. Units 1 and 4
    // remain, in scene order, and their centroid is (1 + 4) / 2 = 2.5.
    scene.units = {unit(1, 0, false), unit(2, 1, false), unit(3, 0, true), unit(4, 0, false)};
    const auto points = own_points(scene, 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].id, 1u);
    EXPECT_EQ(points[1].id, 4u);
    EXPECT_EQ(points[1].at.x, 4.0f);
    EXPECT_EQ(centroid(points).x, 2.5f);
    // No points give the origin; dividing by a count of zero would give a NaN instead.
    EXPECT_EQ(centroid({}).x, 0.0f);

    using sim::state::AvatarState;
    using Spot = sim::map::island::Spot;
    struct Case {
        AvatarState state;
        bool slot0, slot1;
    };
    // The slot is the second number of a Pedestal, and the first must match too: {1, 1} counts for
    // slot 1, {2, 1} for neither. A walk counts by its second spot, where it leads, so walking
    // from {1, 1} to {1, 0} heads for slot 0 and no longer for slot 1.
    const Case cases[] = {
        {AvatarState{AvatarState::Held{}}, false, false},
        {AvatarState{AvatarState::Standing{Spot{Spot::Centre{1}}}}, false, false},
        {AvatarState{AvatarState::Standing{Spot{Spot::Pedestal{1, 1}}}}, false, true},
        {AvatarState{AvatarState::Standing{Spot{Spot::Pedestal{2, 1}}}}, false, false},
        {AvatarState{AvatarState::Walking{Spot{Spot::Pedestal{1, 1}}, Spot{Spot::Pedestal{1, 0}}, 9, {}}}, true, false},
    };
    for (const Case& c : cases) {
        scene.frame->own.avatar = c.state;
        EXPECT_EQ(heading_to(scene, 0), c.slot0);
        EXPECT_EQ(heading_to(scene, 1), c.slot1);
    }
}

}  // namespace
