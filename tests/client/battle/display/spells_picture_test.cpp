// The spells and fires drawn: a nova's ring burst shows in its own colour
// where it was cast, and a burning building's smoke darkens the sky above
// its bright flames. The pictures are kept in the test output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "client/battle/particles/kit.h"
#include "client/battle/spells/layers.h"
#include "display_helpers.h"
#include "render/particles/plugin.h"

namespace {

namespace particles = client::battle::particles;
namespace spells = client::battle::spells;
namespace rp = render::particles;
using display_test::at;
using display_test::Picture;
using display_test::Px;
using engine::Transform;

struct Stage {
    std::unique_ptr<engine::App> app = display_test::window_app({.width = 640, .height = 360});
    std::shared_ptr<std::chrono::nanoseconds> now = std::make_shared<std::chrono::nanoseconds>(0);
    engine::Handle<render::Image> dot, shard, target;
    Stage() {
        if (!app) return;
        auto n = now;
        w().resource_mut<engine::Time>()->set_source([n] { return *n; });
        dot = images().add(particles::dot());
        shard = images().add(spells::shard());
        target = images().add(render::Image::target(256, 256));
        render::Camera3d cam;
        cam.target = render::ImageTarget{target, 1};
        cam.clear_color = render::Color::linear(0.35f, 0.35f, 0.35f);
        w().spawn(Transform::from_translation({0, 1, 9}), cam);
    }
    engine::World& w() { return app->world(); }
    engine::Assets<render::Image>& images() { return *w().resource_mut<engine::Assets<render::Image>>(); }
    engine::Entity emitter(rp::Effect e, engine::Vec3 at) {
        auto h = w().resource_mut<engine::Assets<rp::Effect>>()->add(std::move(e));
        return w().spawn(Transform::from_translation(at), rp::Emitter{h, 5}, rp::EffectImages{{dot, shard}},
                         rp::EffectProperties{}, rp::SpawnerState{});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            *now += std::chrono::nanoseconds(16'666'667);
            app->update();
            render::draw_frame(w());
        }
    }
    std::optional<Picture> shoot(const std::string& name) {
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file, target, 1);
    }
};


TEST(SpellPicture, ANovaRingShowsInItsColourAtThePoint) {
    Stage s;
    ASSERT_TRUE(s.app);
    const auto e = s.emitter(spells::effect(spells::layers(data::model::looks::SpellForm::Nova)[0]), {0, 0, 0});
    s.frames(2);
    auto idle = s.shoot("spell_nova_idle.png");
    ASSERT_TRUE(idle);
    s.w().get_mut<rp::EffectProperties>(e)->set("tint", rp::Float4{3.0f, 0.25f, 0.9f, 1});
    s.w().get_mut<rp::EffectProperties>(e)->set("reach", 2.0f);
    s.w().get_mut<rp::SpawnerState>(e)->restart();
    s.frames(8);
    auto cast = s.shoot("spell_nova_ring.png");
    ASSERT_TRUE(cast);
    // The ring: magenta pixels left and right of the point, none before.
    int ringed = 0, before = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Px c = at(*cast, x, y), b = at(*idle, x, y);
            if (c.r > 170 && c.r > c.g + 60 && c.b > c.g + 20) ++ringed;
            if (b.r > 170 && b.r > b.g + 60) ++before;
        }
    EXPECT_GT(ringed, 40);
    EXPECT_EQ(before, 0);
}

TEST(SpellPicture, ABurningBuildingShowsDarkSmokeAboveBrightFlames) {
    Stage s;
    ASSERT_TRUE(s.app);
    // The kit's smoke and flames as the burning building spawns them, at
    // the building's fire point (here 1.5 m below the camera's eye).
    const std::array<float, 4> smoke{0.16f, 0.15f, 0.14f, 0.55f}, flame{4.0f, 1.6f, 0.35f, 1.0f};
    s.emitter(particles::ambient(9, false, 0.9f, 1.4f, 2.0f, 3.2f, 1.1f, smoke), {0, -0.5f, 0});
    s.emitter(particles::ambient(16, true, 0.7f, 1.8f, 0.45f, 0.9f, 0.45f, flame), {0, -0.5f, 0});
    s.frames(150);
    auto fire = s.shoot("burning_building.png");
    ASSERT_TRUE(fire);
    // Flames: bright orange near the fire point (below the centre).
    int flames = 0, dark = 0;
    for (int y = 128; y < 200; ++y)
        for (int x = 90; x < 166; ++x) {
            const Px c = at(*fire, x, y);
            if (c.r > 200 && c.r > c.b + 80) ++flames;
        }
    // Smoke: darker than the grey sky above the fire.
    const Px sky = at(*fire, 5, 5);
    for (int y = 20; y < 128; ++y)
        for (int x = 90; x < 166; ++x)
            if (at(*fire, x, y).r < sky.r - 25) ++dark;
    EXPECT_GT(flames, 30);
    EXPECT_GT(dark, 200);
}

}  // namespace
