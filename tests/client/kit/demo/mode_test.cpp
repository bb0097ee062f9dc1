// The review modes' start-ups in a plain app: what they refuse and say
// before anything is drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <chrono>

#include "client/art/root.h"
#include "client/config/launch.h"
#include "client/kit/catalog/mode.h"
#include "client/kit/components.h"
#include "client/kit/demo/mode.h"
#include "client/kit/kit.h"
#include "logging/logging.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A scratch folder named after the process, so test programs running side by side do not collide.
// Within one process each TempDir has the same path, so two alive at once would share it and the
// first to go would delete both. The moba folder is made up front because opening a file for
// writing does not create its parents.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("varnholt_review_modes_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path / "moba"); }
    ~TempDir() {
        // Taking an error code keeps remove_all from throwing for a file system error, since an
        // exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // an app reads it.
    void put(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

// Returns the newest exit message still held, or nothing when none was sent. The scan begins at
// oldest() because earlier messages may already have been dropped.
std::optional<engine::AppExit> last_exit(engine::App& app) {
    std::optional<engine::AppExit> exit;
    const auto& exits = app.world().resource<engine::Messages<engine::AppExit>>();
    for (std::uint64_t n = exits.oldest(); n < exits.next_sequence(); ++n) exit = exits.at(n);
    return exit;
}

template <class Plugin>
void start(engine::App& app, const TempDir& art, client::config::Launch launch) {
    // Both resources go in before the plugin, so they are there whether it reads them while being
    // added or in the first update.
    app.insert_resource(client::art::ArtRoot{art.path});
    app.insert_resource(std::move(launch));
    app.add_plugin(Plugin{});
    app.update();
}

// A default Launch names no demo folder. The plugin must then stay silent: no Demo resource, no
// error and no exit.
TEST(DemoMode, IdleWithoutItsOption) {
    TempDir art;
    engine::App app;
    logging::Capture log;
    start<client::kit::demo::DemoPlugin>(app, art, {});
    EXPECT_FALSE(app.world().has<client::kit::demo::Demo>());
    EXPECT_TRUE(log.at(logging::Level::error).empty());
    EXPECT_FALSE(last_exit(app));
}

TEST(DemoMode, AMissingCameraFileIsLoggedAndTheClientRunsOn) {
    TempDir art;
    // The scene file is present, so the missing cameras.json is the one thing that can stop the
    // set-up.
    art.put("moba/demo1.json", R"({"placements": []})");
    engine::App app;
    logging::Capture log;
    client::config::Launch launch;
    launch.demo_scene = art.path / "out" / "shots";
    start<client::kit::demo::DemoPlugin>(app, art, launch);
    // A second update shows that the failed set-up is not tried again: one error is still expected
    // below.
    app.update();
    EXPECT_FALSE(app.world().has<client::kit::demo::Demo>());
    EXPECT_FALSE(last_exit(app));
    // The output folder, with its missing parent, is made even though the set-up fails.
    EXPECT_TRUE(fs::is_directory(art.path / "out" / "shots"));
    const auto errors = log.at(logging::Level::error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 is a prefix test. The system's own reason follows the colon and
    // varies, so it is left out.
    EXPECT_EQ(errors[0].message.rfind("cannot read " + (art.path / "moba" / "cameras.json").string() + ": ", 0), 0u)
        << errors[0].message;
}

TEST(DemoMode, AFolderThatCannotBeMadeLeavesTheModeOff) {
    TempDir art;
    // A plain file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the user has.
    art.put("file", "x");
    engine::App app;
    logging::Capture log;
    client::config::Launch launch;
    launch.demo_scene = art.path / "file" / "below";
    start<client::kit::demo::DemoPlugin>(app, art, launch);
    EXPECT_FALSE(app.world().has<client::kit::demo::Demo>());
    const auto errors = log.at(logging::Level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.rfind("cannot create the demo folder: ", 0), 0u) << errors[0].message;
}

// The demo mode past its set-up, with an empty plan, on a clock driven by
// hand.
struct Running {
    // The manual clock is installed before the first update, so no real time reaches the mode.
    // That update runs without a demo option; the Demo is then inserted by hand, which skips the
    // scene and camera files and leaves its plan empty.
    explicit Running(const fs::path& folder) {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(client::kit::demo::DemoPlugin{});
        app.update();
        client::kit::demo::Demo demo;
        demo.folder = folder;
        demo.looks = {client::kit::demo::DemoLook{}};
        app.world().insert_resource(std::move(demo));
        app.world().insert_resource(client::kit::Kit{});
    }
    // Steps in quarter seconds, rounding a partial step up: 5750 ms is 23 frames. Exit codes are
    // gathered after every frame, because messages may be dropped between updates.
    void frames(engine::Duration total) {
        for (engine::Duration t{0}; t < total; t += 250ms) {
            clock.advance(250ms);
            app.update();
            const auto& m = app.world().resource<engine::Messages<engine::AppExit>>();
            // `seen` stops a message that outlives one update from being counted twice, and max()
            // skips those already dropped.
            for (std::uint64_t n = std::max(seen, m.oldest()); n < m.next_sequence(); ++n) exits.push_back(m.at(n).code);
            seen = m.next_sequence();
        }
    }
    engine::App app;
    engine::ManualSource clock;
    std::uint64_t seen = 0;
    std::vector<int> exits;
};

TEST(DemoMode, AnEmptyPlanWritesAnEmptyGalleryOrFailsWithoutIt) {
    TempDir dir;
    dir.put("file", "x");
    struct Case {
        fs::path folder;
        int status;
    };
    // A folder that is a file: the page cannot be written.
    const Case cases[] = {{dir.path, 0}, {dir.path / "file", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        logging::Capture log;
        Running r(c.folder);
        r.app.world().resource_mut<client::kit::Kit>()->prepared["Rock_01"] = {};
        // Ready for 4 s, then 2 s to the page.
        r.frames(5750ms);
        // At 5.75 s the 6 s are not yet over; the next two frames reach 6.25 s.
        EXPECT_TRUE(r.exits.empty());
        r.frames(500ms);
        EXPECT_EQ(r.exits, std::vector<int>{c.status});
        const auto errors = log.at(logging::Level::error);
        if (c.status == 0) {
            EXPECT_TRUE(errors.empty());
            std::ifstream in(c.folder / "index.html");
            // The extra parentheses round the first iterator keep this from being parsed as a
            // function declaration.
            const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(page.find("<div class=\"g\"></div>"), std::string::npos) << page;
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].message.rfind("cannot write the demo gallery: ", 0), 0u) << errors[0].message;
        }
        // Once only.
        r.frames(2s);
        EXPECT_EQ(r.exits.size(), 1u);
    }
}

TEST(DemoMode, PropsThatNeverDressGiveUpAfterTwoMinutes) {
    TempDir dir;
    logging::Capture log;
    Running r(dir.path);
    r.app.world().resource_mut<client::kit::Kit>()->prepared["Rock_01"] = {};
    // No model of this name is in the kit, so the prop can never be dressed and readiness never
    // comes.
    r.app.world().spawn(client::kit::KitProp{"Tree_Missing"});
    // The two calls bracket the 120 s limit: nothing at 119 s, the exit by 121 s.
    r.frames(119s);
    EXPECT_TRUE(r.exits.empty());
    r.frames(2s);
    EXPECT_EQ(r.exits, std::vector<int>{1});
    const auto errors = log.at(logging::Level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "demo scene: the kit props did not load in time");
    // The waiting prop is named in the last logged line, though not in the error message itself,
    // so the log tells which model to look for.
    EXPECT_NE(log.lines().back().find("Tree_Missing"), std::string::npos) << log.lines().back();
    EXPECT_FALSE(fs::exists(dir.path / "index.html"));
}

TEST(KitSheetMode, NothingSelectedEndsAtOnceWithStatusOne) {
    TempDir art;
    // One usable name and one that would climb out of the output folder.
    art.put("moba/models.json", R"({"Rock_01": {"size": [1, 1, 1]}, "../up": {}})");
    struct Case {
        std::vector<std::string> only;
        const char* message;
    };
    // A name that is not one plain file name is skipped with a warning, so
    // choosing only it selects nothing.
    const Case cases[] = {{{"NoSuchModel"}, nullptr}, {{"../up"}, "kit model skipped: its name is not a plain file name"}};
    for (const Case& c : cases) {
        engine::App app;
        logging::Capture log;
        client::config::Launch launch;
        launch.kit_sheet = art.path / "kit";
        launch.sheet_only = c.only;
        start<client::kit::catalog::CatalogPlugin>(app, art, launch);
        const auto exit = last_exit(app);
        ASSERT_TRUE(exit);
        EXPECT_EQ(exit->code, 1);
        const auto errors = log.at(logging::Level::error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, "kit sheet: no models selected");
        // A null message leaves the warnings unchecked; it does not claim there are none.
        if (c.message) {
            const auto warnings = log.at(logging::Level::warn);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].message, c.message);
        }
        EXPECT_FALSE(app.world().has<client::kit::catalog::Catalog>());
    }
}

// A repeated key is an error, not a case of the last one winning. Unlike an empty selection, it
// leaves the client running: no exit is sent.
TEST(KitSheetMode, ADuplicateNameFailsTheFile) {
    TempDir art;
    art.put("moba/models.json", R"({"Rock_01": {}, "Rock_01": {}})");
    engine::App app;
    logging::Capture log;
    client::config::Launch launch;
    launch.kit_sheet = art.path / "kit";
    start<client::kit::catalog::CatalogPlugin>(app, art, launch);
    EXPECT_FALSE(app.world().has<client::kit::catalog::Catalog>());
    EXPECT_FALSE(last_exit(app));
    const auto errors = log.at(logging::Level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("duplicate field `Rock_01`"), std::string::npos) << errors[0].message;
}

}  // namespace
