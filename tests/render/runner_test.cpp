#include "render/input.h"
#include "render/runner.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace {

TEST(FrameRate, TheLimiterHoldsTheRefreshRateUnlessUnthrottledAndSlowsDownInTheBackground) {
    struct Case {
        bool vsync, focused, minimized, continuous;
        double want;
    };
    const Case cases[] = {
        {true, true, false, false, 60},  {false, true, false, false, 0},  // unthrottled
        {true, false, false, false, 20}, {true, true, true, false, 20},   // unfocused, minimised
        {true, false, false, true, 60},  {false, false, false, true, 0},  // kept continuous
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::frame_rate_goal(c.vsync, 60, c.focused, c.minimized, c.continuous), c.want)
            << c.vsync << c.focused << c.minimized << c.continuous;
    EXPECT_EQ(render::frame_rate_goal(true, 0, true, false, false), 60);
}

TEST(Keys, PhysicalKeysMapByPlace) {
    using engine::Key;
    const std::pair<int, Key> cases[] = {
        {SDL_SCANCODE_A, Key::A},          {SDL_SCANCODE_Z, Key::Z},           {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_0, Key::Digit0},     {SDL_SCANCODE_F12, Key::F12},       {SDL_SCANCODE_KP_0, Key::Numpad0},
        {SDL_SCANCODE_KP_9, Key::Numpad9}, {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_LSHIFT, Key::ShiftLeft},
        {SDL_SCANCODE_GRAVE, Key::Backquote},
    };
    for (auto [sc, key] : cases) EXPECT_EQ(render::key_of_scancode(sc), key) << sc;
    EXPECT_EQ(render::key_of_scancode(SDL_SCANCODE_MUTE), std::nullopt);
}

}  // namespace

#include "engine/diagnostics.h"
#include "logging/logging.h"
#include "render/window.h"

#include <chrono>
#include <string>

namespace {

void count_updates(engine::Local<int> updates, engine::MessageWriter<engine::AppExit> exit) {
    if (++*updates == 41) exit.write(engine::AppExit::success());
}

// A renderer that refuses every other frame: the frame figures count only
// the frames it presented, the refused ones are logged apart, and a refused
// frame is tried again without running another update.
TEST(Runner, TheFrameFiguresCountPresentedFramesAndTheRefusedOnesApart) {
    logging::Capture log;
    engine::App app;
    app.add_plugin(engine::FrameTimeDiagnosticsPlugin{});
    app.add_plugin(engine::LogDiagnosticsPlugin({"fps", "frame_time"}, 0.15));
    app.insert_resource(render::FrameLimit{100});
    app.add_systems(engine::Update, ENGINE_SYSTEM(count_updates));
    int calls = 0;
    std::chrono::steady_clock::time_point first_drawn, last_drawn;
    const int status = render::run(app, [&](engine::World&) {
        if (calls++ % 2 == 0) return render::FrameResult::skipped;
        last_drawn = std::chrono::steady_clock::now();
        if (calls == 2) first_drawn = last_drawn;
        return render::FrameResult::drawn;
    });
    // The presented frames' own rate, over the intervals between them, as
    // the figure counts it (the start-up before the first is no interval).
    const double seconds = std::chrono::duration<double>(last_drawn - first_drawn).count();
    EXPECT_EQ(status, 0);
    const auto& frames = app.world().resource<engine::FramePresentation>();
    // 41 updates, the last of which ends the run before its frame.
    EXPECT_EQ(frames.presented, 40u);
    EXPECT_EQ(frames.skipped, 40u);
    EXPECT_EQ(calls, 80);
    const engine::Diagnostic* fps = app.world().resource<engine::Diagnostics>().get("fps");
    ASSERT_NE(fps, nullptr);
    ASSERT_TRUE(fps->average());
    const double shown = double(frames.presented - 1) / seconds;
    // Counting the refused frames too would double the figure; a busy
    // machine's uneven frames move an average of rates by less.
    EXPECT_NEAR(*fps->average(), shown, 0.35 * shown) << "logged " << *fps->average() << ", presented " << shown;
    EXPECT_EQ(fps->history().size(), 39u);  // one interval per presented frame after the first
    // The log's rate is the presented frames' over its period.
    std::size_t skipped_lines = 0, fps_lines = 0;
    for (const auto& r : log.at(logging::Level::info, "engine::diagnostics")) {
        if (r.message.rfind("skipped: ", 0) == 0) ++skipped_lines;
        if (r.message.rfind("fps: ", 0) != 0) continue;
        ++fps_lines;
        const double logged = std::stod(r.message.substr(5));
        EXPECT_NEAR(logged, shown, 0.2 * shown) << r.message;
    }
    EXPECT_GE(fps_lines, 1u);
    EXPECT_EQ(skipped_lines, fps_lines);
}

}  // namespace
