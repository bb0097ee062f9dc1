// The bench's steps after its match has begun, on a driven real clock of
// 100 ms frames: the camera over the own forecourt 25 s in, then each render
// setting applied (the look's island field left alone), 3 s of warm-up and
// 10 s of frames measured, and the file of four lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/render/look.h"
#include "client/bench/bench.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "sheet/sheet_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(BenchSteps, FourSettingsMeasuredOverTheOwnForecourt) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("bench-steps-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Time moves only when the test advances this clock, so more than a minute of bench time
    // passes without waiting.
    engine::ManualSource clock;
    engine::App app;
    const auto& map = sheet_test::game().world->map();
    app.insert_resource(sheet_test::game());
    app.insert_resource(client::config::Launch{});
    // A turned view, so the expected focus has to go through the same rotation as the map.
    const client::view::ViewRotation rotation{map.centre, 3};
    app.insert_resource(rotation);
    client::net::MatchInfo info;
    info.seat = 1;
    app.insert_resource(std::move(info));
    client::render::RenderLook look;
    // Set to true so that a setting which replaced the whole look would show up as false.
    look.island = true;
    app.insert_resource(look);
    app.add_plugin(client::bench::BenchPlugin{});
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    const engine::Entity camera = app.world().spawn();
    client::battle::camera::RtsCamera cam;
    // Any pitch other than the battle pitch will do: it shows when the bench takes over the
    // camera.
    cam.pitch = 1.1f;
    app.world().insert(camera, cam);
    app.update();
    client::bench::Bench bench;
    bench.path = dir / "bench.txt";
    // Starts at the step that waits for the 25 s, skipping those before it, which this test does
    // not drive.
    bench.steps.step = 2;
    app.insert_resource(std::move(bench));

    std::optional<engine::AppExit> exit;
    // Runs whole frames of 100 ms, so 300 ms are three updates. Exit messages are read after every
    // frame and the last one kept, so the result does not depend on how long the message store
    // holds them.
    auto frames = [&](engine::Duration total) {
        for (engine::Duration t{0}; t < total; t += 100ms) {
            clock.advance(100ms);
            app.update();
            const auto& exits = app.world().resource<engine::Messages<engine::AppExit>>();
            for (std::uint64_t n = exits.oldest(); n < exits.next_sequence(); ++n) exit = exits.at(n);
        }
    };
    auto held = [&]() -> client::bench::Bench& { return *app.world().resource_mut<client::bench::Bench>(); };
    // References into the world, so later reads see what the bench has written since.
    const auto& rts = *app.world().get<client::battle::camera::RtsCamera>(camera);
    const auto& render_look = app.world().resource<client::render::RenderLook>();

    // One frame short of 25 s: step and pitch must still be as the test left them.
    frames(24'900ms);
    EXPECT_EQ(held().steps.step, 2u);
    EXPECT_FLOAT_EQ(rts.pitch, 1.1f);
    frames(300ms);  // the camera over seat 1's forecourt; the first setting applied
    // Seat 1 uses the base at index 1. Its forecourt is given in map coordinates and has to be
    // rotated to compare with the camera's focus.
    const engine::Vec3 want = rotation.to_world(map.bases[1].forecourt_centre);
    EXPECT_NEAR(rts.focus.x, want.x, 1e-3f);
    EXPECT_NEAR(rts.focus.z, want.z, 1e-3f);
    EXPECT_FLOAT_EQ(rts.pitch, client::battle::camera::battle_pitch);
    EXPECT_FLOAT_EQ(rts.fov, client::battle::camera::battle_fov);
    EXPECT_EQ(held().steps.step, 4u);
    EXPECT_EQ(render_look.preset, 0u);
    EXPECT_EQ(render_look.quality, client::render::Quality::medium);
    EXPECT_TRUE(render_look.island);

    // Now at 28.1 s, about 3 s after the first setting was applied.
    frames(2'900ms);
    EXPECT_TRUE(held().samples.empty());  // the warm-up is not counted
    // At 38.4 s the ten measured seconds are over: the first line is written and the second
    // setting is already in force.
    frames(10'300ms);
    ASSERT_EQ(held().lines.size(), 1u);
    EXPECT_EQ(render_look.preset, 1u);
    EXPECT_EQ(render_look.quality, client::render::Quality::low);
    // Four settings of 13 s each end no earlier than 25 + 52 = 77 s. At 77.4 s the fourth is still
    // in force and no exit has been sent; one second later the bench must be done.
    frames(39'000ms);
    EXPECT_EQ(render_look.quality, client::render::Quality::high);
    EXPECT_TRUE(render_look.island);
    EXPECT_FALSE(exit);
    frames(1'000ms);
    ASSERT_EQ(exit, engine::AppExit::success());

    std::ifstream in(dir / "bench.txt");
    std::stringstream text;
    text << in.rdbuf();
    // 100 ms frames: 10 fps, about 100 of them, no window ("?").
    const std::regex form(
        R"(look .{20} quality .{6}   10\.0 fps median, 100\.00 ms median, 100\.00 ms at 95%, (99|100|101) frames, \? px, [0-9]+ units)");
    std::vector<std::string> lines;
    for (std::string l; std::getline(text, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u) << text.str();
    for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, form)) << l;
    // The first 40 characters are "look " with 5, the name padded to 20, a space, "quality " with
    // 8 and the quality padded to 6. The four lines stand in the order in which the settings were
    // applied.
    EXPECT_EQ(lines[0].substr(0, 40), "look Before (no post)     quality Medium") << lines[0];
    EXPECT_EQ(lines[1].substr(0, 40), "look Painted              quality Low   ") << lines[1];
    EXPECT_EQ(lines[2].substr(0, 40), "look Painted              quality Medium") << lines[2];
    EXPECT_EQ(lines[3].substr(0, 40), "look Painted              quality High  ") << lines[3];
    // Reading line by line does not shorten what str() returns, so the end of the whole file can
    // still be checked.
    EXPECT_EQ(text.str().back(), '\n');
    fs::remove_all(dir);
}

}  // namespace
