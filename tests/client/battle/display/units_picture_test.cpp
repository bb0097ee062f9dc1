// Unit model bodies of the placeholder pack: two own units of a real kind
// side by side become dressed, animated models named in the own blue,
// scaled by their kind, and a third of another seat in its seat's colour;
// one walking, one striking and one idle play their clips; the picture
// stays in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>

#include "client/art/clips.h"
#include "client/battle/models/models.h"
#include "client/battle/units/bodies.h"
#include "unit_stage.h"

namespace {

using namespace std::chrono_literals;
namespace models = client::battle::models;

constexpr int width = 800, height = 450;

TEST(UnitsPicture, ModelBodiesDressedAndAnimated) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    auto stage = unit_stage::open(width, height);
    ASSERT_TRUE(stage);
    auto& w = stage->w();
    auto& app = stage->app;
    auto step = [&] { stage->step(); };
    const auto& game = battle_test::game();
    const std::uint16_t kind = stage->kind;
    auto& scene = stage->scene();
    scene.units = {stage->unit(1, -1.5f, 0), stage->unit(2, 1.5f, 0), stage->unit(3, 4.5f, 1)};
    stage->look_at_centre(14.0f);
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
