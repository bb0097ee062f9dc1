// The windowed runner: exit statuses, signals, input from SDL, the window's
// state, and screenshots that cannot be written.
#include "display_helpers.h"
#include "render/runner.h"
#include "render/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A per-frame script: run_script calls the step once per Update with a count that starts at 0, so
// a test can tie its actions and checks to fixed frame numbers.
struct Script {
    int frame = 0;
    std::function<void(engine::World&, int)> step;
};

// The count is raised before the step's body runs, and the step still gets the old value, so the
// first call sees 0. The callable runs from inside the resource, so a step must not remove or
// replace Script.
void run_script(engine::World& w) {
    auto& s = w.resource_mut<Script>().get();
    s.step(w, s.frame++);
}

// Gives back a null pointer when no window app could be made, so callers assert on the result
// before running it.
std::unique_ptr<engine::App> scripted(std::function<void(engine::World&, int)> step,
                                      render::WindowDescription d = {.width = 640, .height = 360}) {
    auto app = display_test::window_app(d);
    if (!app) return app;
    app->insert_resource(Script{0, std::move(step)});
    app->add_systems(engine::Update, ENGINE_SYSTEM(run_script));
    return app;
}

TEST(Runner, ExitMessagesAndStopSignalsEndTheRunWithTheirStatus) {
    auto quit = scripted([](engine::World& w, int f) {
        // The status passed to error() is what run must return; the frame number only lets a few
        // frames pass first.
        if (f == 3) w.write_message(engine::AppExit::error(3));
    });
    ASSERT_TRUE(quit);
    EXPECT_EQ(render::run(*quit), 3);

    // Each signal gets a fresh app and is raised from inside a frame. Left uncaught, either one
    // would by default end the whole test process; the expected status 0 means a stop signal
    // counts as a normal end.
    for (int sig : {SIGTERM, SIGINT}) {
        auto app = scripted([sig](engine::World&, int f) {
            if (f == 3) std::raise(sig);
        });
        ASSERT_TRUE(app);
        EXPECT_EQ(render::run(*app), 0) << sig;
    }
}

TEST(Runner, SdlInputReachesTheEngineInLogicalPixels) {
    struct Seen {
        bool key = false;
        std::optional<std::pair<float, float>> cursor;
        bool button = false;
    };
    // Shared with the step, which is stored in the app, and read here after the run has ended.
    auto seen = std::make_shared<Seen>();
    auto app = scripted(
        [seen](engine::World& w, int f) {
            // SDL copies pushed events into its queue, so these locals may go out of scope. The
            // checks wait until frame 4 to give the runner time to collect them, and with no
            // release sent, the key and button should still be held then.
            if (f == 2) {
                SDL_Event key{};
                key.type = SDL_KEYDOWN;
                key.key.keysym.scancode = SDL_SCANCODE_W;
                SDL_PushEvent(&key);
                SDL_Event motion{};
                motion.type = SDL_MOUSEMOTION;
                motion.motion.x = 300;
                motion.motion.y = 100;
                SDL_PushEvent(&motion);
                SDL_Event button{};
                button.type = SDL_MOUSEBUTTONDOWN;
                button.button.button = SDL_BUTTON_RIGHT;
                SDL_PushEvent(&button);
            }
            if (f == 4) {
                seen->key = w.resource<engine::Input<engine::Key>>().pressed(engine::Key::W);
                seen->cursor = w.resource<engine::CursorPosition>().position;
                seen->button = w.resource<engine::Input<engine::MouseButton>>().pressed(engine::MouseButton::Right);
                w.write_message(engine::AppExit::success());
            }
        },
        {.width = 640, .height = 360, .scale_factor_override = 2.0f});
    ASSERT_TRUE(app);
    EXPECT_EQ(render::run(*app), 0);
    EXPECT_TRUE(seen->key);
    EXPECT_TRUE(seen->button);
    ASSERT_TRUE(seen->cursor);
    // Window points at scale factor 2: half as many logical pixels.
    EXPECT_FLOAT_EQ(seen->cursor->first, 150);
    EXPECT_FLOAT_EQ(seen->cursor->second, 50);
    // The window's state and the UI's viewport follow the window.
    const render::Window* win = render::primary_window(app->world());
    ASSERT_NE(win, nullptr);
    // The scale leaves the physical width at the 640 asked for and divides only the logical one:
    // 640 / 2 = 320.
    EXPECT_EQ(win->physical_width, 640u);
    EXPECT_EQ(win->logical_width(), 320);
    const auto& vp = app->world().resource<render::Viewport>();
    EXPECT_EQ(vp.logical_width, 320);
    EXPECT_EQ(vp.scale_factor, 2);
}

TEST(Runner, AScreenshotThatCannotBeWrittenIsReportedWithItsReason) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    auto& w = app->world();
    auto done = std::make_shared<std::optional<render::ScreenshotDone>>();
    w.observe<render::ScreenshotDone>([done](const render::ScreenshotDone& d) { *done = d; });
    const std::filesystem::path bad = "/nonexistent-folder/shot.png";
    render::request_screenshot(w, {std::nullopt, bad});
    // Frames are driven by hand instead of through render::run. The limit of 400 turns a report
    // that never comes into a failed assertion rather than a hang.
    for (int i = 0; i < 400 && !*done; ++i) {
        app->update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    ASSERT_TRUE(*done);
    EXPECT_FALSE((*done)->ok);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // reason after it open.
    EXPECT_EQ((*done)->message.rfind("cannot write /nonexistent-folder/shot.png: ", 0), 0u) << (*done)->message;
}

// Pictures appear whole or not at all: one written over an old file
// replaces it, one that cannot take its place leaves nothing behind, and
// neither leaves its temporary file in the folder.
TEST(Runner, AScreenshotReplacesItsFileWholeAndLeavesNoPartBehind) {
    auto app = display_test::window_app({.width = 320, .height = 180});
    ASSERT_TRUE(app);
    auto& w = app->world();
    // The process id keeps test processes running side by side apart; leftovers under the same
    // name are cleared first.
    const auto dir = std::filesystem::temp_directory_path() / ("shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Also makes the parent folder. A file cannot replace a directory, so this request must fail
    // while the other succeeds.
    std::filesystem::create_directories(dir / "taken.png");  // a folder where the picture should go
    { std::ofstream(dir / "old.png") << "not a picture"; }
    auto done = std::make_shared<std::vector<render::ScreenshotDone>>();
    w.observe<render::ScreenshotDone>([done](const render::ScreenshotDone& d) { done->push_back(d); });
    render::request_screenshot(w, {std::nullopt, dir / "old.png"});
    render::request_screenshot(w, {std::nullopt, dir / "taken.png"});
    for (int i = 0; i < 400 && done->size() < 2; ++i) {
        app->update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    ASSERT_EQ(done->size(), 2u);
    // Matched by file name, so the two reports may arrive in either order.
    for (const auto& d : *done) EXPECT_EQ(d.ok, d.path.filename() == "old.png") << d.message;
    std::ifstream in(dir / "old.png", std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    // A PNG file begins with one non-text byte and then these three letters; the old text would
    // give "ot " here.
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.png"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before the exact comparison, which
    // any leftover temporary file would break.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.png", "taken.png"}));
    std::filesystem::remove_all(dir);
}

TEST(Runner, AnOutOfRangeSizeIsClampedToTheDisplay) {
    auto window = render::open_window({.width = 100000, .height = 0});
    ASSERT_TRUE(window) << window.error();
    const render::Window s = window->state();
    // Bounds rather than exact sizes, since the result depends on the display: the huge width must
    // come down and the zero height must come up.
    EXPECT_LE(s.physical_width, 3200u);
    EXPECT_GE(s.physical_height, 360u);
}

// A size a system gives the window is handed to the system's window, and
// clamped to the display as at opening.
TEST(Runner, AWindowSizeASystemSetsIsTakenUpClamped) {
    struct Case {
        std::uint32_t width, height;
    };
    for (const Case& k : {Case{800, 600}, Case{100000, 10}}) {
        auto seen = std::make_shared<render::Window>();
        auto app = scripted([k, seen](engine::World& w, int f) {
            for (auto [e, win] : w.query<engine::Entity, render::Window>().with<render::PrimaryWindow>()) {
                // Set on frame 2 and read on frame 20, which leaves time for the change to reach
                // the system's window and come back.
                if (f == 2) {
                    win->physical_width = k.width;
                    win->physical_height = k.height;
                }
                if (f == 20) *seen = win.read();
            }
            if (f == 21) w.write_message(engine::AppExit::success());
        });
        ASSERT_TRUE(app);
        EXPECT_EQ(render::run(*app), 0);
        // 800 x 600 is expected to fit and must be kept exactly. For 100000 x 10 the width must
        // shrink without falling below 640, and the height must rise to at least 360.
        if (k.width == 800) {
            EXPECT_EQ(seen->physical_width, 800u);
            EXPECT_EQ(seen->physical_height, 600u);
        } else {
            EXPECT_LE(seen->physical_width, 3200u);
            EXPECT_GE(seen->physical_width, 640u);
            EXPECT_GE(seen->physical_height, 360u);
        }
    }
}

}  // namespace
