// Streaks, swing ribbons, crystal shards and stuck arrows under a real
// renderer over the plain battlefield: a magic shot crossing the view
// leaves a glowing ribbon along its path that fades behind it, a swinging
// blade that strikes leaves a bright arc, a dressed crystal shows its
// shards elsewhere a moment later, and at high quality an arrow stuck in
// the ground is still there 2 s on. The pictures are kept for a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/shards/shards.h"
#include "client/battle/streaks/streaks.h"
#include "client/battle/trails/trails.h"
#include "client/battle/units/bodies.h"
#include "display_helpers.h"
// Last: the render look opens the client's render namespace.
#include "client/battle/quiver/quiver.h"

namespace {

namespace orders = client::battle::orders;
namespace ms = client::battle::missiles;
using client::battle::scene::Scene;
using display_test::Picture;
using engine::Vec3;

constexpr int width = 640, height = 360;

struct Field {
    std::unique_ptr<engine::App> app = display_test::window_app({.width = width, .height = height});
    engine::ManualSource clock;
    std::filesystem::path dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);

    explicit Field(float distance = 24) {
        if (!app) return;
        battle_test::battle_in_game(*app, 0);
        app->insert_resource(client::render::RenderLook{1, client::render::Quality::high, false});
        w().resource_mut<engine::Time>()->set_source(clock.source());
        const auto& rot = w().resource<client::view::ViewRotation>();
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam->focus = rot.to_world_at(rot.centre, 0);
            cam->distance = distance;
        }
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 10; ++i) frame(20);
    }
    engine::World& w() { return app->world(); }
    const client::view::ViewRotation& rot() { return w().resource<client::view::ViewRotation>(); }
    void frame(int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app->update();
        render::draw_frame(w());
    }
    orders::Screen screen(Vec3 p) {
        orders::View view;
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
            view = {c, at, {float(width), float(height)}};
        const auto s = orders::to_screen(view, p);
        EXPECT_TRUE(s);
        return s.value_or(orders::Screen{-1000, -1000});
    }
    std::optional<Picture> shoot(const std::string& name) { return display_test::shoot(*app, dir / name); }
    float now() { return static_cast<float>(w().resource<engine::Time>().elapsed_secs()); }
};

// The largest rise in brightness (r + g + b) from one picture to the other
// within `half` pixels of a screen point.
int brighter(const Picture& was, const Picture& is, orders::Screen at, int half) {
    int best = -1000;
    for (int y = std::max(0, int(at.second) - half); y <= std::min(height - 1, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x <= std::min(width - 1, int(at.first) + half); ++x) {
            const auto a = display_test::at(was, x, y), b = display_test::at(is, x, y);
            best = std::max(best, (b.r + b.g + b.b) - (a.r + a.g + a.b));
        }
    return best;
}

// Pixels within `half` of a point that differ clearly between two pictures.
std::size_t changed(const Picture& was, const Picture& is, orders::Screen at, int half) {
    std::size_t n = 0;
    for (int y = std::max(0, int(at.second) - half); y <= std::min(height - 1, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x <= std::min(width - 1, int(at.first) + half); ++x) {
            const auto a = display_test::at(was, x, y), b = display_test::at(is, x, y);
            n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
        }
    return n;
}

TEST(TrailsPicture, AShotLeavesAGlowingRibbonThatFadesBehindIt) {
    Field f;
    ASSERT_TRUE(f.app);
    auto before = f.shoot("streak_before.png");
    ASSERT_TRUE(before);
    const sim::Vec2 c = f.rot().centre;
    // A test missile with no mesh of its own, flown by the missiles along a
    // straight path 16 m east and 8 m north in 40 ticks, with a crystal's
    // streak.
    {
        ms::Missile m;
        m.kind = data::model::world::ShotKind::Magic;
        m.from = {c.x - 7, c.y - 2};
        m.aim = {c.x + 9, c.y + 6};
        m.launched = 100;
        m.lands = 140;
        m.start_height = m.end_height = 1.5f;
        m.id = 6;
        const engine::Entity e = f.w().spawn(m, engine::Transform{}, engine::GlobalTransform{});
        f.w().resource_mut<Scene>()->time = 100;
        engine::CommandQueue queue;
        engine::Commands commands(f.w(), queue);
        client::battle::streaks::follow(commands, f.w().resource<client::battle::streaks::StreakLook>(),
                                        *f.w().resource_mut<engine::Assets<render::Mesh>>(), e,
                                        {0.3f, 0.7f, 2.6f, 0.5f, 0.3f, 0.35f});
        queue.apply(f.w());
    }
    // 0.5 tick a frame: the shot is half-way after 40 frames.
    for (int i = 0; i < 40; ++i) {
        f.w().resource_mut<Scene>()->time += 0.5;
        f.frame(20);
    }
    ms::Missile shot;
    for (auto [m] : f.w().query<const ms::Missile>()) shot = m;
    ASSERT_EQ(shot.id, 6u);
    ASSERT_EQ(f.w().query<const client::battle::streaks::Streak>().count(), 1u);
    auto flying = f.shoot("streak_flying.png");
    ASSERT_TRUE(flying);
    // Just behind the head the ribbon glows; far back, where the tail has
    // faded, the ground is as before.
    const float p = ms::progress(shot, f.w().resource<Scene>().time);
    auto behind = [&](float metres) {
        const float total = std::hypot(16.0f, 8.0f);
        return f.screen(ms::path_at(f.rot(), shot.kind, shot, p - metres / total));
    };
    // The shot flies about 11 m/s and a point lives 0.35 s: the tail is some
    // 3.9 m long, nearly faded 3.2 m back.
    const int near = brighter(*before, *flying, behind(0.6f), 2);
    const int faded = brighter(*before, *flying, behind(3.2f), 2);
    const int far = brighter(*before, *flying, behind(6.0f), 2);
    EXPECT_GT(near, 90) << faded << " " << far;
    EXPECT_LT(faded, near / 2) << near << " " << far;
    EXPECT_LT(far, 25) << near << " " << faded;
}

TEST(TrailsPicture, ASwingThatStrikesLeavesABrightArc) {
    Field f(16);
    ASSERT_TRUE(f.app);
    const sim::Vec2 c = f.rot().centre;
    {
        auto scene = f.w().resource_mut<Scene>();
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{50};
        u.view = battle_test::unit_at(c.x, c.y, 0);
        u.pos = c;
        scene->units = {u};
    }
    f.frame(20);
    std::optional<engine::Entity> body;
    for (auto [e, b] : f.w().query<engine::Entity, const client::battle::units::UnitBody>()) body = e;
    ASSERT_TRUE(body);
    auto before = f.shoot("trail_before.png");
    ASSERT_TRUE(before);
    // A blade swinging round the body at 1.4 m, a turn every 0.8 s.
    const Vec3 centre = f.rot().to_world_at(c, 1.4f);
    auto weapon_at = [&](float angle) {
        engine::Transform t = engine::Transform::from_translation(centre);
        t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, angle);
        return t;
    };
    const engine::Entity weapon = f.w().spawn(weapon_at(0), engine::GlobalTransform::from(weapon_at(0)));
    f.w().insert(*body, client::battle::blades::Blade{{}, weapon, {1.6f, 0, 0}});
    float angle = 0;
    auto swing = [&] {
        angle += 0.157f;
        *f.w().get_mut<engine::Transform>(weapon) = weapon_at(angle);
        f.frame(20);
    };
    for (int i = 0; i < 10; ++i) swing();
    client::battle::trails::note_strike(*f.w().resource_mut<client::battle::trails::Strikes>(), sim::ids::UnitId{50});
    for (int i = 0; i < 2; ++i) swing();
    ASSERT_EQ(f.w().query<const client::battle::trails::Trail>().count(), 1u);
    auto struck = f.shoot("trail_struck.png");
    ASSERT_TRUE(struck);
    // The tip's path of the last 0.2 s before the strike: brighter than before.
    const float struck_at = angle - 2 * 0.157f;
    std::size_t lit = 0;
    for (int k = 0; k < 6; ++k) {
        const float a = struck_at - 0.157f * float(k + 1) * 0.8f;
        const Vec3 tip = weapon_at(a).rotation.rotate({1.6f, 0, 0}) + centre;
        lit += brighter(*before, *struck, f.screen(tip), 3) > 80;
    }
    EXPECT_GE(lit, 4u);
    // 0.35 s on the trail is gone.
    for (int i = 0; i < 18; ++i) swing();
    EXPECT_EQ(f.w().query<const client::battle::trails::Trail>().count(), 0u);
}

TEST(TrailsPicture, ACrystalShowsItsShardsElsewhereAMomentLater) {
    Field f(12);
    ASSERT_TRUE(f.app);
    auto before = f.shoot("shards_before.png");
    ASSERT_TRUE(before);
    const Vec3 at = f.rot().to_world_at(f.rot().centre, 2.0f);
    const engine::Entity crystal =
        f.w().spawn(engine::Transform::from_translation(at), engine::GlobalTransform::from(engine::Transform::from_translation(at)),
                    engine::Visibility::inherited);
    {
        engine::CommandQueue queue;
        engine::Commands commands(f.w(), queue);
        client::battle::shards::dress(commands, crystal, f.w().resource<client::battle::shards::ShardLook>(), 11,
                                      std::nullopt);
        queue.apply(f.w());
    }
    f.frame(20);
    auto shards_at = [&] {
        std::vector<orders::Screen> out;
        for (engine::Entity k : f.w().get<engine::Children>(crystal)->entities)
            out.push_back(f.screen(f.w().get<engine::GlobalTransform>(k)->translation));
        return out;
    };
    auto first = f.shoot("shards_first.png");
    ASSERT_TRUE(first);
    const auto one = shards_at();
    for (int i = 0; i < 40; ++i) f.frame(20);  // 0.8 s on: every shard has moved a good way round
    auto later = f.shoot("shards_later.png");
    ASSERT_TRUE(later);
    const auto two = shards_at();
    ASSERT_EQ(one.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GT(changed(*before, *first, one[i], 3), 3u) << i;
        EXPECT_GT(changed(*before, *later, two[i], 3), 3u) << i;
        EXPECT_GT(std::hypot(one[i].first - two[i].first, one[i].second - two[i].second), 8.0f) << i;
    }
    // The crystal itself stays.
    const auto middle = f.screen(at);
    EXPECT_GT(changed(*before, *first, middle, 3), 10u);
    EXPECT_GT(changed(*before, *later, middle, 3), 10u);
}

TEST(TrailsPicture, AnArrowStuckInTheGroundIsStillThereTwoSecondsOn) {
    Field f(10);
    ASSERT_TRUE(f.app);
    auto before = f.shoot("arrow_before.png");
    ASSERT_TRUE(before);
    // An arrow landing steeply beside the centre, shot at a unit with no body.
    const Vec3 ground = f.rot().to_world_at(f.rot().centre, 0);
    engine::Transform t = engine::Transform::from_translation(ground + Vec3{1, 0, 0});
    t.rotation = ms::turn_from_up({0.4f, -1, 0});
    auto look = ms::look_for(*f.w().resource_mut<ms::Arsenal>(), data::model::world::ShotKind::Arrow, 1,
                             *f.w().resource_mut<engine::Assets<render::Mesh>>(),
                             *f.w().resource_mut<engine::Assets<render::StandardMaterial>>());
    const engine::Entity arrow = f.w().spawn(
        client::battle::quiver::Landed{t, sim::state::Target::unit(sim::ids::UnitId{999}), data::model::world::ShotKind::Arrow, false},
        t, engine::GlobalTransform::from(t), engine::Visibility::inherited, render::Mesh3d{look.first},
        render::MeshMaterial<render::StandardMaterial>{look.second});
    f.frame(20);
    ASSERT_TRUE(f.w().get<client::battle::quiver::Stuck>(arrow));
    const auto at = f.screen(f.w().get<engine::Transform>(arrow)->translation);
    auto stuck = f.shoot("arrow_stuck.png");
    ASSERT_TRUE(stuck);
    for (int i = 0; i < 100; ++i) f.frame(20);
    ASSERT_TRUE(f.w().alive(arrow));
    auto later = f.shoot("arrow_later.png");
    ASSERT_TRUE(later);
    EXPECT_GT(changed(*before, *stuck, at, 8), 6u);
    EXPECT_GT(changed(*before, *later, at, 8), 6u);
    EXPECT_LT(changed(*stuck, *later, at, 8), 3u);
}

}  // namespace
