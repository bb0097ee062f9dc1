/*
 * Checks how the stage image's size, scale and camera targets follow the window and the quality
 * setting. The StagePlan tests call plan directly with hand-made windows. The StageFit tests run a
 * real app with StagePlugin: a test changes a window, the Look resource or a camera, calls update,
 * then reads the Stage resource and the cameras. A probe system in the Last schedule records which
 * changes a system in that frame can see, so the tests can also check that an idle frame writes
 * nothing.
 */
#include "render/stage/stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using render::Quality;
using render::Window;
using render::stage::Backdrop;
using render::stage::OwnTarget;
using render::stage::Stage;

// With no override given, plan works from the system factor alone. Sizes are physical pixels, so
// 3200 x 1800 at factor 2 stands for a logical 1600 x 900.
Window window(std::uint32_t w, std::uint32_t h, float system, std::optional<float> override_factor = std::nullopt) {
    Window win;
    win.physical_width = w;
    win.physical_height = h;
    win.system_scale_factor = system;
    win.scale_factor_override = override_factor;
    return win;
}

TEST(StagePlan, TheImageIsTheLogicalSizeTimesTheCappedScale) {
    struct Case {
        std::uint32_t w, h;
        float s;
        Quality q;
        std::uint32_t want_w, want_h;
        float want_r;
    };
    // Worked through for 3200 x 1800 at factor 2: the logical size is 1600 x 900, medium caps the
    // scale at 1.25, and 1600 * 1.25 by 900 * 1.25 gives 2000 x 1125. Low caps at 1; high keeps
    // the full 2. The scales used are exact in binary, so the float comparison can be exact.
    const Case cases[] = {
        {1600, 900, 1.0f, Quality::low, 1600, 900, 1.0f},
        {1600, 900, 1.0f, Quality::medium, 1600, 900, 1.0f},
        {1600, 900, 1.0f, Quality::high, 1600, 900, 1.0f},
        {3200, 1800, 2.0f, Quality::low, 1600, 900, 1.0f},
        {3200, 1800, 2.0f, Quality::medium, 2000, 1125, 1.25f},
        {3200, 1800, 2.0f, Quality::high, 3200, 1800, 2.0f},
        {2400, 1350, 1.5f, Quality::low, 1600, 900, 1.0f},
        {2400, 1350, 1.5f, Quality::medium, 2000, 1125, 1.25f},
        {2400, 1350, 1.5f, Quality::high, 2400, 1350, 1.5f},
        {0, 0, 1.0f, Quality::high, 1, 1, 1.0f},   // minimised: never 0 x 0
        {1, 1, 2.0f, Quality::low, 1, 1, 1.0f},    // half a pixel rounds away from zero
    };
    for (const Case& c : cases) {
        auto p = render::stage::plan(window(c.w, c.h, c.s), c.q, 1.0f);
        EXPECT_EQ(p.width, c.want_w) << c.w << "x" << c.h << " at " << c.s << " q" << int(c.q);
        EXPECT_EQ(p.height, c.want_h) << c.w << "x" << c.h << " at " << c.s << " q" << int(c.q);
        EXPECT_EQ(p.scale, c.want_r) << c.w << "x" << c.h << " at " << c.s << " q" << int(c.q);
    }
}

TEST(StagePlan, TheOverrideWinsAndABrokenFactorKeepsTheLastGoodOne) {
    // The override is used for the division and against the cap.
    auto p = render::stage::plan(window(3200, 1800, 1.0f, 2.0f), Quality::medium, 1.0f);
    // 3200 / 2 * 1.25. Had the system factor of 1 been used, the width would stay 3200 and the
    // scale 1.
    EXPECT_EQ(p.width, 2000u);
    EXPECT_EQ(p.scale, 1.25f);
    p = render::stage::plan(window(3200, 1800, 2.0f, 1.0f), Quality::high, 1.0f);
    EXPECT_EQ(p.width, 3200u);
    // The width is 3200 with either factor here, so it is the scale that shows the override of 1
    // beat the system's 2.
    EXPECT_EQ(p.scale, 1.0f);
    // No factor at all (a minimised window): the last good factor, 1 at first.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        p = render::stage::plan(window(3200, 1800, bad), Quality::high, 2.0f);
        EXPECT_EQ(p.width, 3200u) << bad;
        EXPECT_EQ(p.factor, 2.0f) << bad;
        // Here the remembered factor is unusable as well, which leaves 1 as the last resort, and
        // the empty window still gives one pixel.
        p = render::stage::plan(window(0, 0, bad), Quality::high, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(p.width, 1u) << bad;
        EXPECT_EQ(p.factor, 1.0f) << bad;
    }
}

// The settings resource StagePlugin is instantiated with; it takes the quality from here. Starting
// at low makes the fixture's first stage 1600 x 900 at scale 1.
struct Look {
    Quality quality = Quality::low;
};

// What changed in a frame, seen by a system that runs after fit.
struct Seen {
    bool stage_changed = false;
    std::vector<engine::Entity> cameras_changed;
    std::size_t image_events = 0;
};

// Every field is overwritten and the reader drained on each run, so Seen describes the latest
// update only and nothing adds up across frames.
void probe(engine::Res<Stage> stage, engine::Query<engine::Entity, engine::Changed<render::Camera3d>> cams,
           engine::MessageReader<engine::AssetEvent<render::Image>> images, engine::ResMut<Seen> seen) {
    seen->stage_changed = stage.is_changed();
    seen->cameras_changed.clear();
    for (auto [e] : cams) seen->cameras_changed.push_back(e);
    seen->image_events = 0;
    while (images.next()) ++seen->image_events;
}

// Each test gets a fresh app with one primary window of 3200 x 1800 at factor 2. No update has run
// when the test body starts, so the first one is the test's own to call.
class StageFit : public ::testing::Test {
protected:
    void SetUp() override {
        engine::init_asset<render::Image>(app);
        app.insert_resource(Look{});
        app.insert_resource(Seen{});
        app.add_plugin(render::stage::StagePlugin<Look>{});
        app.add_systems(engine::Last, ENGINE_SYSTEM(probe));
        win = app.world().spawn(window(3200, 1800, 2.0f), render::PrimaryWindow{});
    }
    const Stage& stage() { return app.world().resource<Stage>(); }
    const Seen& seen() { return app.world().resource<Seen>(); }
    // Without a backdrop the test is marked failed and visible is returned, a value none of the
    // tests expect, so the comparison fails as well.
    render::Visibility backdrop() {
        for (auto [e, v] : app.world().query<engine::Entity, const render::Visibility>().with<Backdrop>()) return v;
        ADD_FAILURE() << "no backdrop";
        return render::Visibility::visible;
    }
    render::ImageTarget target(engine::Entity cam) {
        const auto* c = app.world().get<render::Camera3d>(cam);
        // A camera that is missing or draws to something other than an image yields a default
        // target, since std::get would throw on the wrong alternative.
        if (!c || !std::holds_alternative<render::ImageTarget>(c->target)) return {};
        return std::get<render::ImageTarget>(c->target);
    }
    engine::App app;
    engine::Entity win;
};

TEST_F(StageFit, CamerasArePointedAtTheStageAndTheBackdropFollowsThem) {
    app.update();
    EXPECT_EQ(stage().width, 1600u);
    EXPECT_EQ(stage().height, 900u);
    EXPECT_EQ(backdrop(), render::Visibility::hidden);
    auto own_image = app.world().resource_mut<engine::Assets<render::Image>>()->add(render::Image::target(64, 64));
    render::Camera3d own_cam;
    own_cam.target = render::ImageTarget{own_image, 1};
    engine::Entity own = app.world().spawn(own_cam, OwnTarget{});
    app.update();
    // Only an own-target camera: left alone, the backdrop stays hidden.
    EXPECT_EQ(target(own).image, own_image);
    EXPECT_EQ(backdrop(), render::Visibility::hidden);

    // A plain camera without OwnTarget is what the stage takes over: it gets the stage image and
    // scale, and its presence alone brings the backdrop out of hiding.
    engine::Entity cam = app.world().spawn(render::Camera3d{});
    app.update();
    EXPECT_EQ(target(cam).image, stage().image);
    EXPECT_EQ(target(cam).scale_factor, 1.0f);
    EXPECT_EQ(backdrop(), render::Visibility::inherited);
    EXPECT_EQ(target(own).image, own_image);

    app.world().despawn(cam);
    app.update();
    EXPECT_EQ(backdrop(), render::Visibility::hidden);
}

TEST_F(StageFit, LowToHighResizesRescalesAndRetargetsInOneFrameAndAnUnchangedFrameWritesNothing) {
    engine::Entity cam = app.world().spawn(render::Camera3d{});
    // The first update sizes the stage and points the camera at it. The further ones let those
    // changes pass, so the checks below see an idle frame.
    app.update();
    app.update();
    app.update();
    // Nothing changed: no flag raised, no image touched, no camera written.
    EXPECT_FALSE(seen().stage_changed);
    EXPECT_TRUE(seen().cameras_changed.empty());
    EXPECT_EQ(seen().image_events, 0u);

    // At factor 2 the cap goes from 1 to 2, so the width doubles from 1600 to 3200. One update
    // must carry this to the stage, the image and the camera together.
    app.world().resource_mut<Look>()->quality = Quality::high;
    app.update();
    EXPECT_EQ(stage().width, 3200u);
    EXPECT_EQ(stage().scale, 2.0f);
    EXPECT_EQ(target(cam).scale_factor, 2.0f);
    EXPECT_TRUE(seen().stage_changed);
    EXPECT_EQ(seen().image_events, 1u);
    const auto* img = app.world().resource<engine::Assets<render::Image>>().get(stage().image);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 3200u);

    // At factor 1 the same switch changes nothing at all.
    app.world().get_mut<Window>(win)->system_scale_factor = 1.0f;
    app.world().get_mut<Window>(win)->physical_width = 1600;
    app.world().get_mut<Window>(win)->physical_height = 900;
    app.world().resource_mut<Look>()->quality = Quality::low;
    // These updates absorb the shrink to 1600 x 900 and the return to low. Without them the checks
    // would see those changes rather than the switch to high, which gives scale 1 either way.
    app.update();
    app.update();
    app.world().resource_mut<Look>()->quality = Quality::high;
    app.update();
    EXPECT_FALSE(seen().stage_changed);
    EXPECT_TRUE(seen().cameras_changed.empty());
    EXPECT_EQ(seen().image_events, 0u);
}

TEST_F(StageFit, NoSinglePrimaryWindowSkipsTheFrameAndAMissingImageIsRetried) {
    app.world().spawn(window(800, 600, 1.0f), render::PrimaryWindow{});
    app.update();
    EXPECT_EQ(stage().width, 1u);  // two primary windows: nothing done
    // With one primary window left the stage is fitted again, to the remaining 800 x 600 one at
    // factor 1.
    app.world().despawn(win);
    app.update();
    EXPECT_EQ(stage().width, 800u);

    // The image gone from the store: no resize, the size stays, cameras are
    // still pointed at the handle.
    app.world().resource_mut<engine::Assets<render::Image>>()->remove(stage().image.id());
    // Only the 800 x 600 window is left to widen. The new width calls for a resize, so a stage
    // still at 800 shows that the missing image held it back.
    for (auto [e, w] : app.world().query<engine::Entity, Window>()) w->physical_width = 1024;
    engine::Entity cam = app.world().spawn(render::Camera3d{});
    app.update();
    EXPECT_EQ(stage().width, 800u);
    EXPECT_EQ(target(cam).image, stage().image);
}

}  // namespace
