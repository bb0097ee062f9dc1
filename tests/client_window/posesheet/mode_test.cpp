// The gear and pose sheets' waits in a plain app with a clock driven by
// hand: models that never load, and poses that can never be held, end the
// program with status 1 and no picture instead of waiting for ever.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/config/launch.h"
#include "client/gearsheet/gearsheet.h"
#include "client/posesheet/posesheet.h"
#include "logging/logging.h"
#include "render/image.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client::art::Clip;
using client::posesheet::Pose;
using client::posesheet::PosedName;
using client::posesheet::PoseSheet;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("varnholt_sheet_waits_" + std::to_string(::getpid()));
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A bare app with one sheet's plugin and a clock that moves only when told.
struct Sheet {
    template <class Plugin>
    Sheet(Plugin plugin, client::config::Launch launch) {
        engine::init_asset<render::Image>(app);
        app.insert_resource(std::move(launch));
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(std::move(plugin));
        app.update();
    }
    Sheet(const Sheet&) = delete;
    // Frames of 0.5 s until `total` has passed.
    void frames(engine::Duration total) {
        for (engine::Duration t{0}; t < total; t += 500ms) {
            clock.advance(500ms);
            app.update();
            note_exits();
        }
    }
    // Every exit message sent so far (the app keeps them for two frames).
    std::vector<int> exits() {
        note_exits();
        return codes;
    }
    engine::App app;
    engine::ManualSource clock;

private:
    void note_exits() {
        const auto& m = app.world().resource<engine::Messages<engine::AppExit>>();
        for (std::uint64_t n = std::max(seen, m.oldest()); n < m.next_sequence(); ++n) codes.push_back(m.at(n).code);
        seen = m.next_sequence();
    }
    std::uint64_t seen = 0;
    std::vector<int> codes;
};

std::vector<std::string> messages(const logging::Capture& log) {
    std::vector<std::string> out;
    for (const auto& r : log.at(logging::Level::error)) out.push_back(r.message);
    return out;
}

TEST(SheetWaits, ModelsThatNeverLoadEndWithStatusOneAtTheLimit) {
    struct Case {
        const char* sheet;
        double limit_s;
        const char* message;
    };
    const Case cases[] = {
        {"gear", client::gearsheet::load_limit_s, "gear sheet: unit models did not load"},
        {"pose", client::posesheet::load_limit_s,
         "pose sheet: unit models did not load (pass the kinds with --sheet-only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        TempDir dir;
        logging::Capture log;
        client::config::Launch launch;
        // No game data and no art: no kind has a model.
        launch.sheet_only = {"wk_militia"};
        std::optional<Sheet> s;
        if (std::string(c.sheet) == "gear") {
            launch.gear_sheet = dir.path / "gear";
            s.emplace(client::gearsheet::GearSheetPlugin{}, launch);
        } else {
            launch.pose_sheet = dir.path / "poses";
            s.emplace(client::posesheet::PoseSheetPlugin{}, launch);
        }
        s->frames(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(c.limit_s - 1)));
        EXPECT_TRUE(s->exits().empty());
        EXPECT_TRUE(messages(log).empty());
        s->frames(2s);
        EXPECT_EQ(s->exits(), std::vector<int>{1});
        EXPECT_EQ(messages(log), std::vector<std::string>{c.message});
        // Said once; no picture is ordered afterwards.
        s->frames(10s);
        EXPECT_EQ(s->exits(), std::vector<int>{1});
        EXPECT_FALSE(render::screenshots_pending(s->app.world()));
    }
}

client::config::Launch two_kinds() {
    client::config::Launch launch;
    launch.sheet_only = {"wk_a", "wk_b"};
    return launch;
}

// The pose sheet's grid stands (step 1) with these poses.
void posed(Sheet& s, const fs::path& folder, const std::vector<std::pair<std::string, Pose>>& poses) {
    PoseSheet sheet;
    sheet.folder = folder;
    sheet.step = 1;
    s.app.world().insert_resource(std::move(sheet));
    for (const auto& [name, pose] : poses) s.app.world().spawn(pose, PosedName{name});
    s.app.update();
}

TEST(SheetWaits, PosesNeverHeldEndWithTheirClipsNamed) {
    TempDir dir;
    logging::Capture log;
    // wk_a lacks its death clip (two cells of it), wk_b its attack clip.
    Sheet s(client::posesheet::PoseSheetPlugin{}, two_kinds());
    posed(s, dir.path, {{"wk_a", Pose{0.0f, Clip::Death, false}},
                        {"wk_a", Pose{0.2f, Clip::Death, false}},
                        {"wk_a", Pose{0.0f, Clip::Idle, true}},
                        {"wk_b", Pose{0.4f, Clip::Attack, false}}});
    s.frames(39s);
    EXPECT_TRUE(s.exits().empty());
    EXPECT_EQ(s.app.world().resource<PoseSheet>().step, 1u);
    s.frames(2s);
    EXPECT_EQ(s.exits(), std::vector<int>{1});
    auto said = messages(log);
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{"pose sheet: wk_a has no death clip", "pose sheet: wk_b has no attack clip"}));
    s.frames(10s);
    EXPECT_EQ(s.exits(), std::vector<int>{1});
    EXPECT_TRUE(s.app.world().resource<PoseSheet>().outputs.pending().empty());
    EXPECT_FALSE(render::screenshots_pending(s.app.world()));
}

TEST(SheetWaits, AllPosesHeldGoOnToThePicture) {
    TempDir dir;
    logging::Capture log;
    Sheet s(client::posesheet::PoseSheetPlugin{}, two_kinds());
    posed(s, dir.path, {{"wk_a", Pose{0.0f, Clip::Idle, true}}, {"wk_b", Pose{1.0f, Clip::Death, true}}});
    s.frames(1s);
    EXPECT_EQ(s.app.world().resource<PoseSheet>().step, 2u);
    // The picture 3 s later.
    s.frames(3500ms);
    EXPECT_EQ(s.app.world().resource<PoseSheet>().outputs.pending(),
              std::vector<fs::path>{(dir.path / "poses.png").lexically_normal()});
    EXPECT_TRUE(s.exits().empty());
    EXPECT_TRUE(messages(log).empty());
}

}  // namespace
