// The particles drawn: a fired spark burst as a bright warm spot where it
// projects (nothing before it is fired), an alpha-blended billow darkening
// what is behind it, one emitter facing each of two cameras at the same
// size, and a flat effect foreshortened from a low camera. The pictures are
// kept in the test output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "battle_helpers.h"
#include "client/battle/particles/kit.h"
#include "client/battle/particles/pools.h"
#include "display_helpers.h"
#include "render/particles/plugin.h"

namespace {

namespace particles = client::battle::particles;
namespace rp = render::particles;
using display_test::at;
using display_test::Picture;
using display_test::Px;
using engine::Transform;

struct Clock {
    std::shared_ptr<std::chrono::nanoseconds> now = std::make_shared<std::chrono::nanoseconds>(0);
    void attach(engine::App& app) {
        auto n = now;
        app.world().resource_mut<engine::Time>()->set_source([n] { return *n; });
    }
    // Frames of 1/60 s; between them (and while a picture is taken) time
    // stands still, so the particles hold their place.
    void frames(engine::App& app, int n) {
        for (int i = 0; i < n; ++i) {
            *now += std::chrono::nanoseconds(16'666'667);
            app.update();
            render::draw_frame(app.world());
        }
    }
};

struct Stage {
    std::unique_ptr<engine::App> app = display_test::window_app({.width = 640, .height = 360});
    Clock clock;
    engine::Handle<render::Image> dot;
    Stage() {
        if (!app) return;
        clock.attach(*app);
        dot = images().add(particles::dot());
    }
    engine::World& w() { return app->world(); }
    engine::Assets<render::Image>& images() { return *w().resource_mut<engine::Assets<render::Image>>(); }
    engine::Handle<rp::Effect> add(rp::Effect e) { return w().resource_mut<engine::Assets<rp::Effect>>()->add(std::move(e)); }
    engine::Handle<render::Image> camera(Transform at, render::Color clear, int order = 0, std::uint32_t size = 256) {
        auto target = images().add(render::Image::target(size, size));
        render::Camera3d cam;
        cam.target = render::ImageTarget{target, 1};
        cam.clear_color = clear;
        cam.order = order;
        w().spawn(at, cam);
        return target;
    }
    engine::Entity emitter(engine::Handle<rp::Effect> e, engine::Vec3 at) {
        return w().spawn(Transform::from_translation(at), rp::Emitter{e, 3}, rp::EffectImages{{dot}},
                         rp::EffectProperties{}, rp::SpawnerState{});
    }
    void fire(engine::Entity e, rp::Float4 tint) {
        w().get_mut<rp::EffectProperties>(e)->set("tint", tint);
        w().get_mut<rp::SpawnerState>(e)->restart();
    }
    std::optional<Picture> shoot(const std::string& name, engine::Handle<render::Image> target) {
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file, target, 1);
    }
};

// The brightest pixel (by its red) in a square about (cx, cy).
Px brightest(const Picture& p, int cx, int cy, int half) {
    Px best{0, 0, 0};
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x)
            if (at(p, x, y).r > best.r) best = at(p, x, y);
    return best;
}
// The bounding box of pixels brighter than `level` in every channel.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};
Box bright_box(const Picture& p, int level) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Px c = at(p, x, y);
            if (c.r > level && c.g > level && c.b > level)
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
    return b;
}

TEST(ParticlePicture, AFiredSparkBurstIsABrightWarmSpotWhereItProjectsAndNothingBefore) {
    Stage s;
    ASSERT_TRUE(s.app);
    // The camera 8 m in front of the origin: (0, 0, 0) is the picture's centre
    // and (1.5, 0, 0) lies 1.5 / 6.63 of its height right of it.
    const auto target = s.camera(Transform::from_translation({0, 0, 8}), render::Color::linear(0.02f, 0.02f, 0.03f));
    const auto spark = s.add(particles::effect(particles::Burst::Spark));
    const auto e = s.emitter(spark, {1.5f, 0, 0});
    s.clock.frames(*s.app, 3);
    auto before = s.shoot("particles_spark_idle.png", target);
    ASSERT_TRUE(before);
    const int cx = 128 + int(std::lround(1.5 / 6.6274 * 256)), cy = 128;
    EXPECT_LT(brightest(*before, cx, cy, 14).r, 40);

    s.fire(e, {6, 3, 0.8f, 1});
    s.clock.frames(*s.app, 3);
    auto after = s.shoot("particles_spark.png", target);
    ASSERT_TRUE(after);
    const Px hot = brightest(*after, cx, cy, 14);
    EXPECT_GT(hot.r, 150);
    EXPECT_GT(hot.r, hot.b + 40) << "warm";
    // Nowhere near the other side of the picture.
    EXPECT_LT(brightest(*after, 256 - cx, cy, 14).r, 40);
}

TEST(ParticlePicture, AnAlphaBlendedBillowDarkensWhatIsBehindIt) {
    Stage s;
    ASSERT_TRUE(s.app);
    const auto target = s.camera(Transform::from_translation({0, 1, 14}), render::Color::linear(0.6f, 0.6f, 0.6f));
    const auto billow = s.add(particles::effect(particles::Burst::Billow));
    const auto e = s.emitter(billow, {0, 0, 0});
    s.clock.frames(*s.app, 2);
    auto before = s.shoot("particles_billow_idle.png", target);
    ASSERT_TRUE(before);
    s.fire(e, {0.05f, 0.05f, 0.06f, 1});
    s.clock.frames(*s.app, 20);
    auto after = s.shoot("particles_billow.png", target);
    ASSERT_TRUE(after);
    const auto was = before->mean(0.4, 0.4, 0.6, 0.6), now = after->mean(0.4, 0.4, 0.6, 0.6);
    EXPECT_LT(now.r, was.r - 25) << was.r << " -> " << now.r;
    // The corners, away from the cloud, keep the backdrop.
    EXPECT_NEAR(after->mean(0, 0, 0.08, 0.08).r, before->mean(0, 0, 0.08, 0.08).r, 6);
}

// One white square of 1 m that holds still.
rp::Effect square(rp::Facing facing) {
    rp::Effect e;
    e.spawner = rp::Spawner::burst(1);
    e.birth = {rp::birth::lifetime(100, 100), rp::birth::size(1.0f), rp::birth::colour({1, 1, 1, 1})};
    e.facing = facing;
    return e;
}

TEST(ParticlePicture, OneEmitterFacesEachOfTwoCamerasAtTheSameSize) {
    Stage s;
    ASSERT_TRUE(s.app);
    const render::Color black = render::Color::black();
    const auto front = s.camera(Transform::from_translation({0, 0, 5}), black, 0);
    Transform side = Transform::from_translation({5, 0, 0});
    side.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 1.5707964f);
    const auto aside = s.camera(side, black, 1);
    const auto e = s.w().spawn(Transform{}, rp::Emitter{s.add(square(rp::Facing::camera))}, rp::SpawnerState{});
    s.w().get_mut<rp::SpawnerState>(e)->restart();
    s.clock.frames(*s.app, 2);
    auto a = s.shoot("particles_front.png", front);
    auto b = s.shoot("particles_side.png", aside);
    ASSERT_TRUE(a && b);
    const Box ba = bright_box(*a, 120), bb = bright_box(*b, 120);
    // 1 m at 5 m under a 45 degree field: about 62 pixels of 256, square.
    EXPECT_NEAR(ba.w(), 62, 5);
    EXPECT_NEAR(ba.h(), 62, 5);
    EXPECT_NEAR(bb.w(), ba.w(), 3);
    EXPECT_NEAR(bb.h(), ba.h(), 3);
    EXPECT_NEAR((bb.x0 + bb.x1) / 2, 128, 3);
}

TEST(ParticlePicture, AFlatEffectSeenFromALowCameraIsWiderThanTall) {
    Stage s;
    ASSERT_TRUE(s.app);
    Transform low = Transform::from_translation({0, 1, 5});
    low.rotation = engine::Quat::from_axis_angle({1, 0, 0}, -0.2f);
    const auto target = s.camera(low, render::Color::black());
    const auto e = s.w().spawn(Transform{}, rp::Emitter{s.add(square(rp::Facing::ground))}, rp::SpawnerState{});
    s.w().get_mut<rp::SpawnerState>(e)->restart();
    s.clock.frames(*s.app, 2);
    auto pic = s.shoot("particles_flat.png", target);
    ASSERT_TRUE(pic);
    const Box b = bright_box(*pic, 120);
    ASSERT_GT(b.w(), 20);
    EXPECT_GT(b.w(), 2 * b.h()) << b.w() << " x " << b.h();
}

TEST(ParticlePicture, InAMatchTealMotesRiseOverTheMapCentre) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    Clock clock;
    clock.attach(*app);
    battle_test::battle_in_game(*app, 0);
    auto& w = app->world();
    ASSERT_TRUE(w.has<client::battle::particles::Kit>());
    // A camera of our own over the map centre (view (0, 0, 0)), 45 degrees down.
    auto target = w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::target(256, 256));
    render::Camera3d cam;
    cam.target = render::ImageTarget{target, 1};
    cam.order = 5;
    Transform above = Transform::from_translation({0, 22, 22});
    above.rotation = engine::Quat::from_axis_angle({1, 0, 0}, -0.7853982f);
    w.spawn(above, cam);
    clock.frames(*app, 150);
    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "particles_match_centre.png";
    auto pic = display_test::shoot(*app, file, target, 1);
    ASSERT_TRUE(pic);
    // Teal: blue and green well above red, where the ground is green alone.
    std::size_t teal = 0, teal_middle = 0;
    for (int y = 0; y < pic->height; ++y)
        for (int x = 0; x < pic->width; ++x) {
            const Px c = at(*pic, x, y);
            if (c.b > c.r + 40 && c.g > c.r + 40 && c.b > 90) {
                ++teal;
                teal_middle += std::abs(x - 128) < 80 && std::abs(y - 128) < 80;
            }
        }
    EXPECT_GT(teal, 30u);
    EXPECT_GT(teal_middle * 10, teal * 7) << teal_middle << " of " << teal;
}

}  // namespace
