// The capture plugin in the windowless client on a driven clock: idle
// without --capture; with it the folder is made and the tour chosen by the
// local-match flag, the pages walk steers the menu and the almanac, the
// online tour starts its search after 2 s; the renderer's reports settle
// the pictures; the camera moves; and the keys the tour names stay in the
// default data.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "client/args.h"
#include "client/assembly.h"
#include "client/battle/camera/camera.h"
#include "client/capture/plugin.h"
#include "client/capture/tour.h"
#include "client/load_game.h"
#include "client/net/lobby_link.h"
#include "client/screens/almanac/button.h"
#include "client/screens/home/page.h"
#include "client/states/app_state.h"
#include "client/windowless.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "netclient/lobby/test_lobby.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client::capture::Tour;
using client::states::AppState;

// The fixture data is read once, on the first call, and the same object then serves every client
// this file builds. A failed load throws, because gtest's ASSERT macros need a function that
// returns void.
const client::config::Game& mini_game() {
    static const client::config::Game g = [] {
        auto loaded = client::load_game(fs::path(VARNHOLT_FIXTURES) / "mini", {});
        if (!loaded) throw std::runtime_error(loaded.error());
        return *std::move(loaded);
    }();
    return g;
}

// Tests declare it before the Client, so the client is destroyed first and the folder goes last.
// Removal uses the error_code overload: a file that cannot be deleted must not throw out of a
// destructor, which would end the whole test run.
struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("varnholt-capture-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The lookup passed to the parser answers nothing for any name, so args are the only source of
// options. A failed parse is recorded with EXPECT, since a function with a return value cannot use
// ASSERT, and the test goes on with a default Launch.
client::config::Launch launch_of(const std::vector<std::string>& args) {
    auto cl = client::Args().parse(args, [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
    EXPECT_TRUE(cl);
    return cl ? client::config::from_command_line(*cl) : client::config::Launch{};
}

// The windowless client with the capture plugin in its slot.
struct Client {
    explicit Client(client::config::Launch launch) {
        client::Startup s;
        s.game = mini_game();
        s.launch = std::move(launch);
        client::Assembly parts = client::windowless_parts();
        parts.plugins["CapturePlugin"] = [](engine::App& a) { a.add_plugin(client::capture::CapturePlugin{}); };
        client::assemble(app, std::move(s), parts);
        // The driven clock goes in after assembly, when the Time resource exists, and before the
        // first update, so that start-up too runs on it and time moves only in frames().
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
    }
    // Updates until t reaches total, so a total that is no multiple of step is rounded up: 2500 ms
    // at 50 ms is 50 updates, 120 ms would be 3. The clock moves before each update, and no real
    // time is waited for.
    void frames(engine::Duration total, engine::Duration step = 50ms) {
        for (engine::Duration t{0}; t < total; t += step) {
            clock.advance(step);
            app.update();
        }
    }
    engine::World& world() { return app.world(); }
    AppState state() { return world().resource<engine::State<AppState>>().get(); }

    engine::App app;
    engine::ManualSource clock;
};

TEST(CapturePlugin, WithoutTheOptionThereIsNoTour) {
    Client c(launch_of({}));
    // Five seconds is well past the 2 s at which either tour first acts, so a tour that was only
    // late would show up here.
    c.frames(5s);
    EXPECT_FALSE(c.world().has<Tour>());
    EXPECT_EQ(c.world().resource<client::screens::home::Page>(), client::screens::home::Page::Front);
}

TEST(CapturePlugin, TheLocalTourWalksThePagesBeforeItStartsTheMatch) {
    TempDir dir;
    // Neither a nor b exists yet, so the plugin has to make the parent as well.
    const fs::path folder = dir.path / "a" / "b";
    Client c(launch_of({"--capture", folder.string()}));
    ASSERT_TRUE(c.world().has<Tour>());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(c.world().resource<Tour>().local);

    // 01-menu after 2 s, then one sub-step every 1.2 s: the Play page first.
    c.frames(2500ms);
    EXPECT_EQ(c.world().resource<Tour>().step, 1u);
    EXPECT_EQ(c.world().resource<Tour>().outputs.pending(),
              std::vector<fs::path>{(folder / "01-menu.png").lexically_normal()});
    c.frames(1200ms);
    EXPECT_EQ(c.world().resource<client::screens::home::Page>(), client::screens::home::Page::Modes);
    // The almanac's unit entry is sub-step 8.
    c.frames(8 * 1200ms);
    const auto& shown = c.world().resource<client::screens::almanac::Shown>();
    ASSERT_TRUE(shown.entry);
    EXPECT_EQ(*shown.entry, client::screens::almanac::book::EntryId::Unit("hippeus"));
    EXPECT_EQ(shown.shelf, client::screens::almanac::book::Shelf::Units);
    // The stand-in leaves the match to the tour.
    EXPECT_EQ(c.state(), AppState::Menu);
    // Brings the driven time to 36.4 s. The match is due at 2 + 26 * 1.2 + 1 = 34.2 s, and each of
    // the 27 waits can end up to one 50 ms frame late, 1.35 s in all, which makes 35.55 s the
    // latest.
    c.frames(18 * 1200ms + 1500ms);
    EXPECT_EQ(c.world().resource<Tour>().step, 2u);
    EXPECT_NE(c.state(), AppState::Menu);
}

TEST(CapturePlugin, TheOnlineTourAloneStartsItsSearchAfterTwoSeconds) {
    TempDir dir;
    test_lobby::TestLobby lobby;
    Client c(launch_of({"--capture", dir.path.string(), "--capture-online", "--lobby", lobby.url()}));
    ASSERT_TRUE(c.world().has<Tour>());
    EXPECT_FALSE(c.world().resource<Tour>().local);
    // 38 frames end at 1.9 s and the four below at 2.1 s, so the two checks on LobbyLink hold the
    // start of the search to that gap.
    c.frames(1900ms);
    EXPECT_FALSE(c.world().has<client::net::LobbyLink>());
    c.frames(200ms);
    EXPECT_TRUE(c.world().has<client::net::LobbyLink>());
    const auto hello = lobby.next_request();
    ASSERT_TRUE(hello);
    EXPECT_TRUE(std::holds_alternative<protocol::lobby::ClientRequest::Hello>(hello->value));
    // Neither the pages walk nor the local tour ran.
    c.frames(5s);
    // The clock is now at 7.1 s; the pages walk would have left Front at about 3.2 s.
    EXPECT_EQ(c.world().resource<client::screens::home::Page>(), client::screens::home::Page::Front);
    EXPECT_EQ(c.state(), AppState::Menu);
}

TEST(CapturePlugin, AFolderThatCannotBeMadeLeavesTheClientAsUsual) {
    TempDir dir;
    // A regular file stands where a parent folder would have to be, so creating the folder fails
    // without touching permissions. The temporary stream is closed at the end of this statement,
    // before the client starts.
    std::ofstream(dir.path / "file") << "x";
    // Must be in place before the Client, whose constructor runs the start-up that logs the error.
    logging::Capture log;
    Client c(launch_of({"--capture", (dir.path / "file" / "under").string()}));
    EXPECT_FALSE(c.world().has<Tour>());
    const auto errors = log.at(logging::Level::error, "client::capture");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.rfind("cannot create the capture folder: cannot create ", 0), 0u) << errors[0].message;
}

TEST(CapturePlugin, TheRenderersReportsSettleTheToursPictures) {
    TempDir dir;
    Client c(launch_of({"--capture", dir.path.string()}));
    c.frames(2500ms);
    ASSERT_EQ(c.world().resource<Tour>().outputs.pending().size(), 1u);
    // Another mode's picture is not the tour's.
    c.world().trigger(::render::ScreenshotDone{dir.path / "other.png", true, 4, 4, "other"});
    // A report for a path that is not pending changes nothing: 01-menu is still waited for.
    EXPECT_EQ(c.world().resource<Tour>().outputs.pending().size(), 1u);
    c.world().trigger(::render::ScreenshotDone{dir.path / "01-menu.png", true, 4, 4, "01-menu"});
    const Tour& tour = c.world().resource<Tour>();
    EXPECT_TRUE(tour.outputs.settled());
    EXPECT_EQ(tour.written, std::set<std::string>{"01-menu"});
    // The moments' pictures (loading, hero choice) were never ordered.
    EXPECT_EQ(client::capture::missing(tour).size(),
              client::capture::local_shots().size() - 1 - client::capture::moment_shots().size());
}

TEST(CapturePlugin, TheCameraLooksAtMatchPointsAndTheIsland) {
    using client::battle::camera::RtsCamera;
    RtsCamera cam;
    cam.focus = {5, 0, 6};
    cam.distance = 40;
    // Kept from the untouched camera, since the island views change both; look_at must end on
    // these defaults further down.
    const float pitch = cam.pitch, fov = cam.fov;
    client::view::ViewRotation turned{{110, 110}, 1};
    client::capture::island_overview(cam, 10);
    EXPECT_TRUE(cam.on_island);
    EXPECT_EQ(cam.saved_focus, (engine::Vec3{5, 0, 6}));
    EXPECT_EQ(cam.saved_distance, 40);
    EXPECT_EQ(cam.focus, (engine::Vec3{0, 0, 1500}));
    EXPECT_FLOAT_EQ(cam.distance, 26);
    EXPECT_FLOAT_EQ(cam.pitch, 0.8028514f);
    EXPECT_FLOAT_EQ(cam.fov, 0.6981317f);
    // Again on the island: the saved battle view stays.
    client::capture::island_overview(cam, 10);
    // Saving a second time would put the island's own focus, {0, 0, 1500}, here and lose the way
    // back to the battle.
    EXPECT_EQ(cam.saved_focus, (engine::Vec3{5, 0, 6}));
    client::capture::island_close(cam, 10);
    EXPECT_EQ(cam.focus, (engine::Vec3{0, 1.5f, 1487}));
    EXPECT_FLOAT_EQ(cam.distance, 50);
    EXPECT_FLOAT_EQ(cam.pitch, 0.8028514f);

    RtsCamera battle;
    battle.on_island = true;
    client::capture::look_at(battle, turned, {120, 110});
    EXPECT_FALSE(battle.on_island);
    // A quarter turn takes (dx, dy) = (10, 0) to (0, 10): 10 m north, -z.
    EXPECT_NEAR(battle.focus.x, 0, 1e-4);
    EXPECT_NEAR(battle.focus.z, -10, 1e-4);
    EXPECT_EQ(battle.distance, 60);
    EXPECT_EQ(battle.pitch, pitch);
    EXPECT_EQ(battle.fov, fov);
}

TEST(CaptureData, TheKeysTheTourNamesAreInTheDefaultData) {
    // The full data is loaded rather than the mini fixture. The tour's keys are constants in code
    // while the entries live in data files, so renaming one there breaks no build; this test is
    // what notices.
    auto loaded = client::load_game(fs::path(VARNHOLT_SOURCE_DIR) / "data", {});
    ASSERT_TRUE(loaded) << loaded.error();
    const data::model::GameData& data = loaded->world->data();
    EXPECT_TRUE(data.units.count(std::string(client::capture::almanac_unit)));
    EXPECT_TRUE(data.powers.count(std::string(client::capture::almanac_power)));
    EXPECT_TRUE(data.factions.count(std::string(client::capture::almanac_faction)));
    EXPECT_TRUE(data.upgrades.armory.count(std::string(client::capture::armory_line)));
}

}  // namespace
