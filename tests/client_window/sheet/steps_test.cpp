// The sheet's steps after its match has begun, on a driven real clock: the
// charge and the gathering waits, the freeze, each shot placed (the camera,
// the fog hidden for map shots, the look) and pictured after its wait, the
// page, and the end once every picture has been reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/render/look.h"
#include "client/sheet/gallery.h"
#include "client/sheet/sheet.h"
#include "client/view/rotation.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "netclient/timeline/timeline.h"
#include "render/screenshot.h"
#include "sheet/sheet_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client::battle::camera::RtsCamera;
using client::sheet::Sheet;
using client::sheet::Shot;

std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A world with what the sheet's later steps touch, the sheet already past
// its match's start (step 2).
struct Staged {
    fs::path dir = fs::temp_directory_path() / ("sheet-steps-" + std::to_string(::getpid()));
    engine::ManualSource clock;
    engine::App app;
    engine::Entity camera, veil, bare_veil, pass;

    explicit Staged(std::vector<Shot> shots, std::uint32_t step = 2) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        app.insert_resource(sheet_test::game());
        app.insert_resource(client::config::Launch{});
        app.insert_resource(client::view::ViewRotation{sheet_test::game().world->map().centre, 0});
        app.insert_resource(netclient::timeline::Timeline{});
        app.insert_resource(client::render::RenderLook{});
        app.add_plugin(client::sheet::CameraSheetPlugin{});
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        camera = app.world().spawn();
        app.world().insert(camera, RtsCamera{});
        veil = app.world().spawn();
        app.world().insert(veil, client::battle::fog::Veil{});
        app.world().insert(veil, engine::Visibility::visible);
        bare_veil = app.world().spawn();
        app.world().insert(bare_veil, client::battle::fog::Veil{});
        pass = app.world().spawn();
        app.world().insert(pass, client::battle::fogpass::FogPass{});
        app.update();  // the start-up: no option, so nothing of its own
        Sheet sheet;
        sheet.folder = dir;
        sheet.shots = std::move(shots);
        sheet.mode = "camera sheet";
        sheet.steps.step = step;
        app.insert_resource(std::move(sheet));
    }
    ~Staged() { fs::remove_all(dir); }

    const Sheet& sheet() { return app.world().resource<Sheet>(); }
    std::uint32_t step() { return sheet().steps.step; }
    // Frames of 100 ms until `total` has passed.
    void frames(engine::Duration total) {
        for (engine::Duration t{0}; t < total; t += 100ms) {
            clock.advance(100ms);
            app.update();
            // Messages last two frames: keep the exit once seen.
            const auto& exits = app.world().resource<engine::Messages<engine::AppExit>>();
            for (std::uint64_t n = exits.oldest(); n < exits.next_sequence(); ++n) exited = exits.at(n);
        }
    }
    const RtsCamera& cam() { return *app.world().get<RtsCamera>(camera); }
    std::optional<engine::AppExit> exited;
    std::optional<engine::AppExit> exit() const { return exited; }
    void report(const Shot& shot) { app.world().trigger(::render::ScreenshotDone{dir / shot.file(), true, 4, 4, "ok"}); }
};

TEST(SheetSteps, AnEmptyPlanStillStagesFreezesAndWritesAnEmptyPage) {
    Staged s({});
    s.frames(19'900ms);
    EXPECT_EQ(s.step(), 2u);  // the charge waits more than 20 s (no link: nothing is sent)
    s.frames(300ms);
    EXPECT_EQ(s.step(), 3u);
    s.frames(20'300ms);  // nobody reaches the centre: 20 s more
    EXPECT_EQ(s.step(), 4u);
    EXPECT_FALSE(s.app.world().resource<netclient::timeline::Timeline>().frozen);
    s.frames(1'600ms);
    EXPECT_EQ(s.step(), 5u);
    EXPECT_TRUE(s.app.world().resource<netclient::timeline::Timeline>().frozen);
    EXPECT_TRUE(s.app.world().resource<engine::Time>().paused());
    EXPECT_FALSE(s.exit());
    s.frames(1'500ms);
    EXPECT_EQ(text_of(s.dir / "index.html"), client::sheet::gallery({}));
    EXPECT_EQ(s.exit(), engine::AppExit::success());
    // The camera was never moved: no shot placed it.
    EXPECT_FALSE(s.cam().unbounded);
}

// Four own units in the centre zone end the gathering before its 20 s;
// three, or other seats' units, do not.
TEST(SheetSteps, FourOwnUnitsInTheCentreZoneEndTheGathering) {
    const auto& map = sheet_test::game().world->map();
    const sim::Vec2 c = map.centre;
    const float r = map.centre_zone_radius_m;
    auto at = [](std::uint32_t id, std::uint8_t seat, sim::Vec2 p) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.view.owner = sim::ids::Owner{seat};
        u.pos = p;
        return u;
    };
    struct Case {
        std::vector<client::battle::scene::SceneUnit> units;
        bool early;
    };
    const Case cases[] = {
        {{at(1, 0, c), at(2, 0, {c.x + r, c.y}), at(3, 0, {c.x, c.y - r}), at(4, 0, {c.x - 1, c.y + 1})}, true},
        {{at(1, 0, c), at(2, 0, c), at(3, 0, c), at(4, 1, c), at(5, 2, c)}, false},
        {{at(1, 0, c), at(2, 0, c), at(3, 0, c), at(4, 0, {c.x + r + 1, c.y})}, false},
    };
    for (const Case& k : cases) {
        Staged s({}, 3);
        client::battle::scene::Scene scene;
        scene.units = k.units;
        s.app.insert_resource(std::move(scene));
        s.frames(1'000ms);
        EXPECT_EQ(s.step(), k.early ? 4u : 3u) << k.units.size();
    }
}

TEST(SheetSteps, MapShotsHideTheFogAndEachPictureWaitsForTheLastOne) {
    const std::vector<Shot> all = client::sheet::map_plan();
    const Shot edge = all[6], overview = all[9];
    ASSERT_EQ(edge.scene, "Edge");
    ASSERT_EQ(overview.scene, "Overview");
    Staged s({edge, overview}, 5);

    s.frames(100ms);  // step 5: the edge shot placed
    EXPECT_EQ(s.step(), 6u);
    EXPECT_FLOAT_EQ(s.cam().focus.x, -30);
    EXPECT_FLOAT_EQ(s.cam().focus.z, -104);
    EXPECT_FLOAT_EQ(s.cam().distance, 60);
    EXPECT_FLOAT_EQ(s.cam().pitch, edge.pitch);
    EXPECT_TRUE(s.cam().unbounded);
    EXPECT_EQ(*s.app.world().get<engine::Visibility>(s.veil), engine::Visibility::hidden);
    ASSERT_TRUE(s.app.world().get<engine::Visibility>(s.bare_veil));
    EXPECT_EQ(*s.app.world().get<engine::Visibility>(s.bare_veil), engine::Visibility::hidden);
    EXPECT_FALSE(s.app.world().get<client::battle::fogpass::FogPass>(s.pass));
    EXPECT_EQ(s.app.world().resource<client::render::RenderLook>().preset, 1u);  // no look: the current one stays

    s.frames(300ms);
    EXPECT_EQ(s.step(), 6u);  // a shot without a look waits more than 0.4 s
    s.frames(200ms);
    EXPECT_EQ(s.step(), 7u);
    EXPECT_TRUE(::render::screenshots_pending(s.app.world()));

    // The next shot is not placed while the picture is on its way.
    s.frames(2'000ms);
    EXPECT_EQ(s.step(), 7u);
    EXPECT_FLOAT_EQ(s.cam().distance, 60);
    s.report(edge);
    s.frames(100ms);
    EXPECT_EQ(s.step(), 8u);
    EXPECT_FLOAT_EQ(s.cam().distance, 330);
    EXPECT_EQ(s.app.world().resource<client::render::RenderLook>().preset, 0u);

    s.frames(2'900ms);
    EXPECT_EQ(s.step(), 8u);  // a shot with a look waits more than 3 s
    s.frames(200ms);
    EXPECT_EQ(s.step(), 9u);

    // The page goes out 0.8 s later; the program ends once the last picture is in.
    s.frames(900ms);
    EXPECT_EQ(s.step(), 10u);
    EXPECT_EQ(text_of(s.dir / "index.html"), client::sheet::map_gallery({edge, overview}));
    EXPECT_FLOAT_EQ(s.cam().pitch, client::battle::camera::battle_pitch);
    EXPECT_FLOAT_EQ(s.cam().fov, client::battle::camera::battle_fov);
    EXPECT_FALSE(s.cam().unbounded);
    s.frames(1'000ms);
    EXPECT_FALSE(s.exit());
    s.report(overview);
    s.frames(100ms);
    EXPECT_EQ(s.exit(), engine::AppExit::success());
}

TEST(SheetSteps, APictureThatCannotBeWrittenEndsWithStatusOne) {
    const Shot base = client::sheet::plan()[0];
    Staged s({base}, 5);
    s.frames(600ms);
    EXPECT_EQ(s.step(), 7u);
    s.app.world().trigger(::render::ScreenshotDone{s.dir / base.file(), false, 0, 0, "cannot write it: disk full"});
    s.frames(1'000ms);
    EXPECT_TRUE(fs::exists(s.dir / "index.html"));
    EXPECT_EQ(s.exit(), engine::AppExit::error(1));
}

}  // namespace
