// How the modes end: the file written whole and status 0, or the mode's
// error line and status 1 when it cannot be written; the sheet's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "client/bench/bench.h"
#include "client/sheet/gallery.h"
#include "client/sheet/sheet.h"
#include "client/soundcheck/soundcheck.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "logging/logging.h"
#include "sheet/sheet_helpers.h"

namespace {

namespace fs = std::filesystem;

// A working folder in the system's temp directory, named after the process id so that test
// processes running side by side don't share it. Two Scratch objects alive at once in one process
// would have the same path, and the first to go would delete the other's files, so each test holds
// just one.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("sheet-finish-" + std::to_string(::getpid()));
    Scratch() {
        // A killed run can leave its folder behind and a later process can get the same id, so old
        // content goes first. Removing a path that does not exist is not an error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

// Walks the stored messages by sequence number, from the oldest up to but not including the next
// one to be written, and keeps the last. Empty when no exit is stored.
std::optional<engine::AppExit> last_exit(engine::App& app) {
    std::optional<engine::AppExit> exit;
    const auto& exits = app.world().resource<engine::Messages<engine::AppExit>>();
    for (std::uint64_t n = exits.oldest(); n < exits.next_sequence(); ++n) exit = exits.at(n);
    return exit;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool logged(const logging::Capture& log, const std::string& start) {
    // Matches on the start of the message alone, since what follows, such as a path or the
    // system's reason, differs between machines. Lines below error level are not looked at.
    for (const auto& r : log.at(logging::Level::error))
        if (r.message.rfind(start, 0) == 0) return true;
    return false;
}

TEST(ModeFinish, BenchAndSoundCheckEndWithStatusOneWhenTheirFileCannotBeWritten) {
    Scratch s;
    {
        engine::App app;
        logging::Capture log;
        client::bench::Bench b;
        // Two parent folders are missing here, and finish is expected to fail instead of making
        // them.
        b.path = s.dir / "no" / "such" / "bench.txt";
        b.lines = {"a"};
        client::bench::finish(app.world(), b);
        EXPECT_EQ(last_exit(app), engine::AppExit::error(1));
        EXPECT_TRUE(logged(log, "cannot write the bench file: "));
    }
    {
        engine::App app;
        client::bench::Bench b;
        b.path = s.dir / "bench.txt";
        b.lines = {"a", "b"};
        client::bench::finish(app.world(), b);
        EXPECT_EQ(last_exit(app), engine::AppExit::success());
        // Every line gets its newline, the last one too.
        EXPECT_EQ(text_of(b.path), "a\nb\n");
    }
    {
        engine::App app;
        logging::Capture log;
        client::soundcheck::SoundCheck c;
        c.path = s.dir;  // a folder: never replaced by a file
        client::soundcheck::finish(app.world(), c);
        EXPECT_EQ(last_exit(app), engine::AppExit::error(1));
        EXPECT_TRUE(logged(log, "cannot write the sound check: "));
        EXPECT_TRUE(fs::is_directory(s.dir));
    }
    {
        engine::App app;
        client::soundcheck::SoundCheck c;
        c.path = s.dir / "sound.txt";
        c.samples = {client::soundcheck::Sample{3, 1, 2, 0.5f, 0.25f, 0.125f}};
        client::soundcheck::finish(app.world(), c);
        EXPECT_EQ(last_exit(app), engine::AppExit::success());
        // One sample gives a count of 1 on the first line; the rest of the report is left open.
        EXPECT_EQ(text_of(c.path).rfind("frames 1\n", 0), 0u);
    }
}

TEST(ModeFinish, TheSheetWritesItsPageOrCountsItAsAFailure) {
    Scratch s;
    engine::App app;
    client::sheet::Sheet sheet;
    sheet.folder = s.dir;
    sheet.shots = client::sheet::map_plan();
    client::sheet::finish(app.world(), sheet);
    EXPECT_EQ(text_of(s.dir / "index.html"), client::sheet::map_gallery(sheet.shots));
    EXPECT_EQ(sheet.outputs.status(), 0);

    // The capture starts after the good sheet is done, so the line found below can only come from
    // the second one. Both sheets share the app, which is why the result is read from each sheet's
    // own outputs and not from the exit messages.
    logging::Capture log;
    client::sheet::Sheet gone;
    gone.folder = s.dir / "missing";
    client::sheet::finish(app.world(), gone);
    EXPECT_EQ(gone.outputs.status(), 1);
    EXPECT_TRUE(logged(log, "cannot write the camera sheet: "));
}

TEST(ModeFinish, AFolderThatCannotBeMadeLeavesTheSheetOff) {
    Scratch s;
    // The temporary stream closes at the end of this statement, so a plain file is in place before
    // a folder is asked for beneath it.
    std::ofstream(s.dir / "file") << "x";
    // Runs one frame of a fresh app with the look sheet asked for and hands back a copy of the
    // Sheet resource, because the app dies with the call. Empty means the plugin left no sheet.
    auto begun = [&](const fs::path& folder) {
        engine::App app;
        app.insert_resource(sheet_test::game());
        client::config::Launch launch;
        launch.look_sheet = folder;
        launch.sheet_only = {"BASE"};
        app.insert_resource(launch);
        app.add_plugin(client::sheet::CameraSheetPlugin{});
        app.update();
        const auto* sheet = app.world().get_resource<client::sheet::Sheet>();
        return sheet ? std::optional<client::sheet::Sheet>(*sheet) : std::nullopt;
    };
    logging::Capture log;
    EXPECT_FALSE(begun(s.dir / "file" / "under"));
    EXPECT_TRUE(logged(log, "cannot create the sheet folder: " + (s.dir / "file" / "under").string() + ": "));

    const auto sheet = begun(s.dir / "a" / "b");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(fs::is_directory(s.dir / "a" / "b"));
    EXPECT_EQ(sheet->mode, "look sheet");
    // Seven look presets times the one scene kept; the upper-case BASE in the launch options still
    // matches Base.
    EXPECT_EQ(sheet->shots.size(), 7u);
    EXPECT_EQ(sheet->steps.step, 0u);
}

// A battle that never begins (no match, no scene) ends each mode after 180 s
// of real time with its line and status 1, and not before.
TEST(ModeFinish, ABattleThatNeverBeginsEndsEachModeWithStatusOne) {
    using namespace std::chrono_literals;
    // One mode: the start of its error line, and how to put it into an app.
    struct Case {
        const char* line;
        std::function<void(engine::App&)> add;
    };
    const Case cases[] = {
        {"camera sheet: the battle did not start within 180 s",
         [](engine::App& app) {
             app.add_plugin(client::sheet::CameraSheetPlugin{});
             client::sheet::Sheet s;
             s.mode = "camera sheet";
             // The launch options below ask for no mode, so its resource is put in by hand,
             // already at step 1, where it waits for the battle.
             s.steps.step = 1;
             app.insert_resource(std::move(s));
         }},
        {"bench: the battle did not start within 180 s",
         [](engine::App& app) {
             app.add_plugin(client::bench::BenchPlugin{});
             client::bench::Bench b;
             b.steps.step = 1;
             app.insert_resource(std::move(b));
         }},
        {"sound check: the battle did not start within 180 s",
         [](engine::App& app) {
             app.add_plugin(client::soundcheck::SoundCheckPlugin{});
             client::soundcheck::SoundCheck c;
             c.steps.step = 1;
             app.insert_resource(std::move(c));
         }},
    };
    for (const Case& c : cases) {
        engine::App app;
        engine::ManualSource clock;
        // With a hand-driven clock the three minutes pass in 182 updates and not in real waiting.
        // It must be set before the first update.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(sheet_test::game());
        app.insert_resource(client::config::Launch{});
        c.add(app);
        logging::Capture log;
        std::optional<engine::AppExit> exit;
        // One update per simulated second. The exit is copied out after each frame, so it still
        // counts if the message is no longer stored later on.
        auto frames = [&](int seconds) {
            for (int i = 0; i < seconds; ++i) {
                clock.advance(1s);
                app.update();
                if (auto e = last_exit(app)) exit = e;
            }
        };
        // 179 s must stay quiet, and three more reach 182 s. The spare seconds leave room for a
        // wait counted from the first frame, at 1 s, which would end at 181 s.
        frames(179);
        EXPECT_FALSE(exit) << c.line;
        frames(3);
        EXPECT_EQ(exit, engine::AppExit::error(1)) << c.line;
        EXPECT_TRUE(logged(log, c.line)) << c.line;
    }
}

}  // namespace
