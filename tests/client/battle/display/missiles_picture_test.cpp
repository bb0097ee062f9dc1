// Missiles, bolts and a cast's flash under a real renderer over the plain
// battlefield: a stone at mid-flight shows above the line between its ends,
// a bolt struck between two points shows blue-white along its segment and
// is gone 0.35 s later, and a nova cast lights the ground for under a
// second. The pictures are kept for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "battle_helpers.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/camera/camera.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/spells/cast.h"
#include "client/net/resources.h"
#include "display_helpers.h"

namespace {

namespace orders = client::battle::orders;
namespace ms = client::battle::missiles;
using client::battle::scene::Scene;
using display_test::Picture;

constexpr int width = 640, height = 360;

struct Field {
    std::unique_ptr<engine::App> app = display_test::window_app({.width = width, .height = height});
    engine::ManualSource clock;
    std::filesystem::path dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);

    Field() {
        if (!app) return;
        battle_test::battle_in_game(*app, 0);
        w().resource_mut<engine::Time>()->set_source(clock.source());
        const auto& rot = w().resource<client::view::ViewRotation>();
            for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam->focus = rot.to_world_at(rot.centre, 0);
            cam->distance = 30;
        }
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 10; ++i) frame(20);
    }
    engine::World& w() { return app->world(); }
    void frame(int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app->update();
        render::draw_frame(w());
    }
    orders::Screen screen(engine::Vec3 p) {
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

// Pixels within `half` of a screen point that differ from the other picture.
std::size_t changed(const Picture& was, const Picture& is, orders::Screen at, int half) {
    std::size_t n = 0;
    for (int y = std::max(0, int(at.second) - half); y < std::min(height, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x < std::min(width, int(at.first) + half); ++x) {
            const auto a = display_test::at(was, x, y), b = display_test::at(is, x, y);
            n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 40;
        }
    return n;
}

// Blue-white pixels along a screen segment (3 px either side).
std::size_t blue_white(const Picture& p, orders::Screen a, orders::Screen b) {
    std::size_t n = 0;
    for (int i = 0; i <= 100; ++i) {
        const float t = float(i) / 100.0f;
        const int cx = int(a.first + (b.first - a.first) * t), cy = int(a.second + (b.second - a.second) * t);
        bool hit = false;
        for (int y = std::max(0, cy - 3); y <= std::min(height - 1, cy + 3) && !hit; ++y)
            for (int x = std::max(0, cx - 3); x <= std::min(width - 1, cx + 3) && !hit; ++x) {
                const auto c = display_test::at(p, x, y);
                hit = c.b > 200 && c.g > 150 && c.b >= c.r && c.b >= c.g;
            }
        n += hit;
    }
    return n;
}

TEST(MissilesPicture, AStoneArcsAboveItsStraightPathAndABoltFlashesAndGoes) {
    Field f;
    ASSERT_TRUE(f.app);
    auto before = f.shoot("missiles_before.png");
    ASSERT_TRUE(before);

    // A stone thrown across the view centre at a unit 12 m away, at mid-flight.
    const auto& rot = f.w().resource<client::view::ViewRotation>();
    const sim::Vec2 c = rot.centre;
    {
        auto scene = f.w().resource_mut<Scene>();
        client::battle::scene::SceneUnit target;
        target.id = sim::ids::UnitId{40};
        target.view = battle_test::unit_at(c.x + 6, c.y + 2, 1);
        target.pos = {c.x + 6, c.y + 2};
        scene->units = {target};
        protocol::frame::ProjectileView v;
        v.kind = data::model::world::ShotKind::Stone;
        v.pos = protocol::frame::Pos::from_vec2({c.x - 6, c.y + 2});
        v.target = sim::state::Target::unit(target.id);
        v.fired = 100;
        v.lands = 140;
        scene->projectiles = {{5, v}};
        scene->time = 120;
    }
    f.frame(20);
    ms::Missile stone;
    for (auto [m] : f.w().query<const ms::Missile>()) stone = m;
    ASSERT_EQ(stone.id, 5u);
    auto flying = f.shoot("missiles_stone.png");
    ASSERT_TRUE(flying);
    const engine::Vec3 up = ms::path_at(rot, stone.kind, stone, 0.5f);
    const sim::Vec2 mid{(stone.from.x + stone.aim.x + stone.scatter.x) / 2, (stone.from.y + stone.aim.y + stone.scatter.y) / 2};
    const engine::Vec3 line = rot.to_world_at(mid, (stone.start_height + stone.end_height) / 2);
    const auto s = f.screen(up), l = f.screen(line);
    EXPECT_LT(s.second + 30, l.second) << s.first << "," << s.second << " line " << l.first << "," << l.second;
    EXPECT_GT(changed(*before, *flying, s, 8), 20u) << s.first << "," << s.second << " line " << l.first << "," << l.second;
    EXPECT_LT(changed(*before, *flying, l, 6), 5u);

    // A bolt between two points beside the stone's path.
    const engine::Vec3 a = rot.to_world_at({c.x - 3, c.y - 4}, 6), b = rot.to_world_at({c.x - 2, c.y - 4}, 0.3f);
    {
        auto& world = f.w();
        engine::CommandQueue queue;
        engine::Commands commands(world, queue);
        client::battle::bolts::strike(commands, world.resource<client::battle::bolts::BoltLook>(),
                                      *world.resource_mut<engine::Assets<render::Mesh>>(), {a, b, 3, f.now()}, 1.0f);
        queue.apply(world);
    }
    f.frame(20);
    auto struck = f.shoot("missiles_bolt.png");
    ASSERT_TRUE(struck);
    const auto sa = f.screen(a), sb = f.screen(b);
    EXPECT_GT(blue_white(*struck, sa, sb), 60u);
    EXPECT_LT(blue_white(*before, sa, sb), 10u);
    for (int i = 0; i < 18; ++i) f.frame(20);  // 0.38 s after the strike
    auto gone = f.shoot("missiles_bolt_gone.png");
    ASSERT_TRUE(gone);
    EXPECT_EQ(f.w().query<const client::battle::bolts::Bolt>().count(), 0u);
    EXPECT_LT(blue_white(*gone, sa, sb), 10u);
}

TEST(MissilesPicture, ANovaCastLightsTheGroundForUnderASecond) {
    Field f;
    ASSERT_TRUE(f.app);
    // The nova of the smallest reach: its ring leaves the lit ground round it free.
    const auto& data = battle_test::game().world->data();
    std::string nova;
    for (const auto& [name, look] : data.looks.powers)
        if (look.form == data::model::looks::SpellForm::Nova &&
            (nova.empty() || client::battle::spells::reach_of(data, name, false) < client::battle::spells::reach_of(data, nova, false)))
            nova = name;
    ASSERT_FALSE(nova.empty());
    const auto& rot = f.w().resource<client::view::ViewRotation>();
    const sim::Vec2 at{rot.centre.x + 3, rot.centre.y};
    auto dark = f.shoot("nova_before.png");
    ASSERT_TRUE(dark);
    sim::event::Event::PowerCast cast;
    cast.seat = 0;
    cast.power = nova;
    cast.at = at;
    f.w().resource_mut<engine::Messages<client::net::GameEvent>>()->write({sim::event::Event{cast}, 1});
    for (int i = 0; i < 4; ++i) f.frame(20);  // near the flash's top
    auto lit = f.shoot("nova_flash.png");
    ASSERT_TRUE(lit);
    for (int i = 0; i < 50; ++i) f.frame(20);  // past 0.9 s
    auto after = f.shoot("nova_after.png");
    ASSERT_TRUE(after);
    // The ground 3.5 m round the point, beyond the ring's sparks: brighter
    // under the flash, as before once it is out. Each sample is the median
    // of a small square, so a drifting mote does not count.
    auto ground = [&](const Picture& pic, float r) {
        std::vector<double> samples;
        for (int k = 0; k < 8; ++k) {
            const float angle = float(k) * 0.785398f;
            const auto p = f.screen(rot.to_world({at.x + r * std::cos(angle), at.y + r * std::sin(angle)}));
            std::vector<int> sq;
            for (int y = int(p.second) - 3; y <= int(p.second) + 3; ++y)
                for (int x = int(p.first) - 3; x <= int(p.first) + 3; ++x)
                    if (x >= 0 && y >= 0 && x < width && y < height) {
                        const auto c = display_test::at(pic, x, y);
                        sq.push_back(c.r + c.g + c.b);
                    }
            if (sq.empty()) continue;
            std::nth_element(sq.begin(), sq.begin() + sq.size() / 2, sq.end());
            samples.push_back(sq[sq.size() / 2]);
        }
        std::sort(samples.begin(), samples.end());
        return samples.empty() ? 0.0 : samples[samples.size() / 2];
    };
    // The flash is no floodlight: a ground texel a metre past the ring takes
    // a few hundredths more light, and none once it is out.
    const float reach = client::battle::spells::reach_of(data, nova, false);
    const double unlit = ground(*dark, reach + 0.6f), flash = ground(*lit, reach + 0.6f),
                 out = ground(*after, reach + 1.0f), was = ground(*dark, reach + 1.0f);
    EXPECT_GE(flash, unlit + 3) << unlit << " " << flash;
    EXPECT_GT(ground(*lit, reach + 1.0f), was + 1) << was;
    EXPECT_LE(std::abs(out - was), 1) << was << " " << out;
}

}  // namespace
