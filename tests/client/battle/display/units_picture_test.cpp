// Unit model bodies of the placeholder pack: two own units of a real kind
// side by side become dressed, animated models named in the own blue,
// scaled by their kind, and a third of another seat in its seat's colour;
// one walking, one striking and one idle play their clips; the picture
// stays in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>

#include "art_helpers.h"
#include "client/art/clips.h"
#include "client/battle/camera/camera.h"
#include "client/battle/models/models.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"

namespace {

using namespace std::chrono_literals;
namespace models = client::battle::models;
using client::battle::scene::SceneUnit;

constexpr int width = 800, height = 450;

TEST(UnitsPicture, ModelBodiesDressedAndAnimated) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    auto app = display_test::art_battle_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    auto& w = app->world();
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    auto step = [&] {
        clock.advance(20ms);
        app->update();
    };
    app->update();
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, step));
    battle_test::enter(*app, client::states::AppState::InGame);

    const auto& game = battle_test::game();
    const std::uint16_t kind = battle_test::kind_where([](const auto& d) { return !d.neutral && !d.riderless; });
    const sim::Vec2 centre = game.world->map().centre;
    auto& scene = w.resource_mut<client::battle::scene::Scene>().get();
    scene.frame = protocol::frame::Frame{};
    for (std::uint8_t s = 0; s < 4; ++s) {
        protocol::frame::PlayerView p;
        p.seat = s;
        scene.frame->players.push_back(p);
    }
    auto unit = [&](std::uint32_t id, float dx, int seat) {
        SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.view = battle_test::unit_at(centre.x + dx, centre.y, seat, kind);
        u.pos = {centre.x + dx, centre.y};
        return u;
    };
    scene.units = {unit(1, -1.5f, 0), unit(2, 1.5f, 0), unit(3, 4.5f, 1)};
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
        cam.get().focus = w.resource<client::view::ViewRotation>().to_world(centre);
        cam.get().distance = 14.0f;
    }
    auto animated = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] auto [b, a] : w.query<const client::battle::units::UnitBody, const client::art::Animated>())
            ++n;
        return n;
    };
    EXPECT_TRUE(display_test::run_until(*app, [&] { return animated() == 3; }, step, 20s)) << animated() << " animated";
    std::map<std::uint32_t, std::string> colours;
    for (auto [b, d, tf] : w.query<const client::battle::units::UnitBody, const client::art::Dressed, const engine::Transform>()) {
        colours[b.unit.value] = d.colour;
        EXPECT_FLOAT_EQ(tf.scale.x, models::scale_of(game, std::string(*game.kinds.name(kind))));
        EXPECT_EQ(d.finish, 0);
    }
    EXPECT_EQ(colours, (std::map<std::uint32_t, std::string>{{1, "blue"}, {2, "blue"}, {3, "green"}}));
    // One walks, one strikes at the third (an untimed attacker plays its
    // attack clip), the third stands idle.
    auto clip_of = [&](std::uint32_t id) {
        for (auto [b, a] : w.query<const client::battle::units::UnitBody, const client::art::Animated>())
            if (b.unit.value == id) return a.clip;
        return client::art::Clip::Death;
    };
    scene.units[0].moving = true;
    scene.units[0].speed = 0.05f;
    scene.units[0].step = {0.05f, 0};
    scene.units[1].view.target = sim::state::Target::unit(sim::ids::UnitId{3});
    for (int i = 0; i < 5; ++i) step();
    EXPECT_TRUE(clip_of(1) == client::art::Clip::Walk || clip_of(1) == client::art::Clip::Run);
    EXPECT_EQ(clip_of(2), client::art::Clip::Attack);
    EXPECT_EQ(clip_of(3), client::art::Clip::Idle);
    // Walking lasts 0.25 s after the last step.
    scene.units[0].moving = false;
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(clip_of(1), client::art::Clip::Idle);

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "units.png";
    std::filesystem::create_directories(file.parent_path());
    const auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);
    // The three models are drawn over the ground (whose colour the corner
    // shows), each in its own place.
    const auto ground = display_test::at(*pic, 5, 5);
    std::size_t drawn = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 7 / 8; ++x) {
            const auto p = display_test::at(*pic, x, y);
            if (std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 60) ++drawn;
        }
    EXPECT_GT(drawn, 600u);
}

}  // namespace
