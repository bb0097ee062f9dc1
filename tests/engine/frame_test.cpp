/*
 * Checks clocks, diagnostics, exit codes and key input, mainly by driving whole frames through
 * App::update. Where time matters, a ManualSource replaces the clock and moves just when the test
 * advances it, so the order is: set the source, advance, update, read. Systems hand out what they
 * saw through a resource such as Pressed, or end the run by writing AppExit.
 */
#include "engine_helpers.h"
#include "logging/logging.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

using namespace engine;
using std::chrono::milliseconds;

TEST(Time, RealAndVirtualClocksFollowAnInjectedSource) {
    ManualSource src;
    App app;
    app.world().resource_mut<Time>()->set_source(src.source());
    app.update();  // the first frame has no length
    EXPECT_EQ(app.world().resource<Time>().real().delta.count(), 0);
    struct Step {
        int ms;
        std::function<void(Time&)> before;
        double real_delta, virtual_delta, virtual_elapsed;
    };
    std::vector<Step> steps = {
        {16, [](Time&) {}, 0.016, 0.016, 0.016},
        {20, [](Time& t) { t.pause(); }, 0.020, 0.0, 0.016},
        {10, [](Time& t) { t.unpause(); t.set_relative_speed(2.0); }, 0.010, 0.020, 0.036},
        {10, [](Time& t) { t.set_relative_speed(-1.0); }, 0.010, 0.0, 0.036},
    };
    for (const Step& s : steps) {
        // The change is made before the clock moves, so it governs the whole of the coming delta.
        // Virtual time adds the real delta times the speed: 0.016, then nothing while paused, then
        // 10 ms at speed 2 gives 0.020 and a total of 0.036. A speed of -1 counts as 0, so virtual
        // time stands still.
        s.before(app.world().resource_mut<Time>().get());
        src.advance(milliseconds(s.ms));
        app.update();
        const Time& t = app.world().resource<Time>();
        EXPECT_NEAR(t.real().delta_secs(), s.real_delta, 1e-9);
        EXPECT_NEAR(t.delta_secs(), s.virtual_delta, 1e-9);
        EXPECT_NEAR(t.elapsed_secs(), s.virtual_elapsed, 1e-9);
    }
    EXPECT_NEAR(app.world().resource<Time>().real().elapsed_secs(), 0.056, 1e-9);
}

TEST(Diagnostics, HistoryOf120AndSmoothing) {
    Diagnostic d;
    d.add(10);
    EXPECT_EQ(*d.smoothed(), 10);
    d.add(131);
    // The new value moves the figure by 2/121 of the gap: 131 - 10 = 121, so 10 becomes 12.
    EXPECT_DOUBLE_EQ(*d.smoothed(), 10 + 121 * (2.0 / 121));
    // These values push out the 10 and the 131; if either were still held, the average could not
    // be exactly 1.
    for (int i = 0; i < 200; ++i) d.add(1);
    EXPECT_EQ(d.history().size(), 120u);
    EXPECT_DOUBLE_EQ(*d.average(), 1.0);
}

TEST(Diagnostics, FrameTimesAreRecordedAndLoggedEveryNSeconds) {
    logging::Capture cap;
    ManualSource src;
    App app;
    app.world().resource_mut<Time>()->set_source(src.source());
    app.add_plugin(FrameTimeDiagnosticsPlugin{});
    app.add_plugin(LogDiagnosticsPlugin({"fps", "frame_time"}, 5.0));
    for (int i = 0; i < 12 * 50; ++i) {  // twelve seconds at 50 frames a second
        src.advance(milliseconds(20));
        app.update();
    }
    const Diagnostic* fps = app.world().resource<Diagnostics>().get("fps");
    ASSERT_NE(fps, nullptr);
    EXPECT_NEAR(*fps->smoothed(), 50.0, 1e-6);
    EXPECT_EQ(fps->history().size(), 120u);
    auto lines = cap.at(logging::Level::info, "engine::diagnostics");
    ASSERT_EQ(lines.size(), 4u);  // at 5 s and at 10 s, two figures each
    EXPECT_EQ(lines[0].message, "fps: 50.00 (average 50.00)");
    EXPECT_EQ(lines[1].message, "frame_time: 20.00 (average 20.00)");
}

void count_frames(Local<int> frames, MessageWriter<AppExit> exit) {
    // The count is kept between runs, and == lets the exit be written in the third frame alone.
    if (++*frames == 3) exit.write(AppExit::error(7));
}
void quit_too(Local<int> frames, MessageWriter<AppExit> exit) {
    if (++*frames == 3) exit.write(AppExit::success());
}

TEST(Exit, RunReturnsTheExitAndPrefersAnError) {
    App app;
    // quit_too is registered first, so its success is written ahead of the error in the same
    // frame; the error must win all the same.
    app.add_systems(Update, ENGINE_SYSTEM(quit_too));
    app.add_systems(Update, ENGINE_SYSTEM(count_frames));
    EXPECT_EQ(app.run(), AppExit{7});
}

struct Pressed {
    std::vector<std::string> lines;
};
void read_keys(Res<Input<Key>> keys, MessageReader<KeyboardInput> events, ResMut<Pressed> out) {
    // Messages are noted before key state, and the expected lists rely on that order.
    for (const auto& e : events.read()) {
        out->lines.push_back(std::string(e.pressed ? "down" : "up") + (e.repeat ? " repeat" : ""));
    }
    if (keys->just_pressed(Key::Space)) out->lines.push_back("just pressed");
    if (keys->pressed(Key::Space)) out->lines.push_back("held");
    if (keys->just_released(Key::Space)) out->lines.push_back("just released");
}

TEST(Input, SyntheticKeysTakeThePlatformPath) {
    App app;
    app.init_resource<Pressed>();
    app.add_systems(Update, ENGINE_SYSTEM(read_keys));
    auto frame = [&](std::function<void(World&)> input) {
        input(app.world());
        app.update();
        return std::exchange(app.world().resource_mut<Pressed>()->lines, {});
    };
    EXPECT_EQ(frame([](World& w) { key_event(w, Key::Space, true); }),
              (std::vector<std::string>{"down", "just pressed", "held"}));
    // A repeat arrives as a message but is no new press, so just_pressed stays false.
    EXPECT_EQ(frame([](World& w) { key_event(w, Key::Space, true, true); }),
              (std::vector<std::string>{"down repeat", "held"}));
    EXPECT_EQ(frame([](World& w) { key_event(w, Key::Space, false); }),
              (std::vector<std::string>{"up", "just released"}));
    // With no input the release mark is gone: it lasts one frame.
    EXPECT_EQ(frame([](World&) {}), std::vector<std::string>{});
}

}  // namespace
}  // namespace engine_test
