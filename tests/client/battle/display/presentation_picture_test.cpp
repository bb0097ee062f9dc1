// The unit presentation drawn with the placeholder pack: two own units side
// by side, the left one boosted by morale, and an enemy unit of seat 1 in
// full armour. The boosted unit wears a lighter, bluer morale shell than its
// neighbour; above each unit floats its health bar, the own bars' fill in the
// own green inside a dark frame; the own units show the own blue and the
// enemy its seat's green; the enemy's metal (finish 6) is warmer than the own
// units' (finish 0). The picture stays in the build tree for a person to
// look at.
#include <gtest/gtest.h>

#include <chrono>

#include "client/battle/auras/shells.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/models/models.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "unit_stage.h"

namespace {

using namespace std::chrono_literals;
using unit_stage::SceneUnit;
using display_test::Picture;

constexpr int width = 800, height = 450;

TEST(PresentationPicture, ShellsBarsTeamColoursAndFinishes) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    // The shells come from the battle's own frame.
    auto stage = unit_stage::open(width, height);
    ASSERT_TRUE(stage);
    auto& w = stage->w();
    auto& app = stage->app;
    auto step = [&] { stage->step(); };
    const auto& game = battle_test::game();
    const std::uint16_t kind = stage->kind;
    const sim::Vec2 centre = stage->centre;
    auto& scene = stage->scene();
    scene.frame->players[1].upgrades =
        protocol::FlatMap<std::string, std::uint32_t>::from_entries({{"armory.armor", 10}});
    auto unit = [&](std::uint32_t id, float dx, int seat) {
        SceneUnit u = stage->unit(id, dx, seat);
        u.view.hp = 60;
        u.view.max_hp = 100;
        return u;
    };
    scene.units = {unit(1, -1.6f, 0), unit(2, 1.6f, 0), unit(3, 4.8f, 1)};
    scene.units[0].view.rallied = true;
    stage->look_at_centre(13.0f);
    // Two more of the model dressed in full armour, outside the scene: at
    // finish 6 and at finish 0, nearer the camera.
    const auto& art = w.resource<client::art::Art>();
    const auto model = art.unit_model(game, std::string(*game.kinds.name(kind)));
    ASSERT_TRUE(model);
    const auto model_scene = art.scene(*model, w.resource<client::art::GltfStore>());
    ASSERT_TRUE(model_scene);
    std::vector<engine::Entity> armoured;
    for (const auto& [dx, finish] : {std::pair{-1.6f, std::uint8_t{6}}, std::pair{1.6f, std::uint8_t{0}}}) {
        const float k = client::battle::models::scale_of(game, std::string(*game.kinds.name(kind)));
        const engine::Vec3 at = w.resource<client::view::ViewRotation>().to_world({centre.x + dx, centre.y - 3.5f});
        const engine::Entity b = w.spawn(client::art::Dressed{*model, "green", finish}, client::art::Outfit{10, 0},
                                         engine::Transform{at, engine::Quat{}, {k, k, k}}, engine::Visibility::inherited);
        w.set_parent(w.spawn(render::gltf::SceneRoot{*model_scene}, engine::Transform{}, engine::Visibility::inherited), b);
        armoured.push_back(b);
    }
    auto shells = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] auto [c] : w.query<const client::battle::auras::AuraCopy>()) ++n;
        return n;
    };
    ASSERT_TRUE(display_test::run_until(*app, [&] { return shells() > 0; }, step, 20s));
    for (int i = 0; i < 40; ++i) step();  // the morale shell at full strength

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "presentation.png";
    std::filesystem::create_directories(file.parent_path());
    const auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);

    std::optional<client::battle::orders::View> view;
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = client::battle::orders::View{c, at, {float(width), float(height)}};
    ASSERT_TRUE(view);
    const auto& rot = w.resource<client::view::ViewRotation>();
    // Where a body stands (on the ground the battlefield built) and where a
    // bar floats.
    std::map<std::uint32_t, engine::Vec3> feet, bars;
    for (auto [b, tf] : w.query<const client::battle::units::UnitBody, const engine::Transform>()) feet[b.unit.value] = tf.translation;
    for (const auto& b : w.resource<client::battle::healthbars::BarParts>().bars) bars[b.id] = b.at;
    ASSERT_EQ(feet.size(), 3u);
    ASSERT_EQ(bars.size(), 3u);
    (void)rot;
    auto to_screen = [&](engine::Vec3 p) {
        const auto s = client::battle::orders::to_screen(*view, p);
        EXPECT_TRUE(s);
        return s ? *s : client::battle::orders::Screen{0, 0};
    };
    auto screen = [&](const SceneUnit& u, float up) {
        const auto s = client::battle::orders::to_screen(*view, feet[u.id.value] + engine::Vec3{0, up, 0});
        EXPECT_TRUE(s);
        return s ? *s : client::battle::orders::Screen{0, 0};
    };
    auto mean_around = [&](client::battle::orders::Screen s, double rx, double ry) {
        return pic->mean((s.first - rx) / width, (s.second - ry) / height, (s.first + rx) / width, (s.second + ry) / height);
    };

    // Team colours on the bodies: own blue, the enemy's green.
    const auto own = mean_around(screen(scene.units[1], 0.9f), 6, 10);
    const auto enemy = mean_around(screen(scene.units[2], 0.9f), 6, 10);
    EXPECT_GT(own.b, own.r + 20) << own.r << " " << own.g << " " << own.b;
    EXPECT_GT(own.b, own.g + 10) << own.r << " " << own.g << " " << own.b;
    EXPECT_GT(enemy.g, enemy.r + 15) << enemy.r << " " << enemy.g << " " << enemy.b;
    EXPECT_GT(enemy.g, enemy.b + 15) << enemy.r << " " << enemy.g << " " << enemy.b;

    // The morale shell: a pale blue rim, lighter than the own blue cloth
    // and bluer than the ground, round the boosted unit and not its
    // neighbour.
    auto pale_blue = [&](client::battle::orders::Screen c) {
        std::size_t n = 0;
        for (int y = int(c.second) - 45; y < int(c.second) + 45; ++y)
            for (int x = int(c.first) - 30; x < int(c.first) + 30; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const auto p = display_test::at(*pic, x, y);
                if (p.r > 60 && p.b > p.r + 15 && p.b > p.g + 10) ++n;
            }
        return n;
    };
    const std::size_t boosted = pale_blue(screen(scene.units[0], 1.0f)), plain = pale_blue(screen(scene.units[1], 1.0f));
    EXPECT_GT(boosted, plain + 20) << boosted << " pale blue pixels round the boosted unit, " << plain << " round the other";

    // The bars: at each own unit's bar, the fill's left part in the own
    // green and the frame dark above and below it.
    for (int i = 0; i < 2; ++i) {
        const auto mid = to_screen(bars[std::uint32_t(i + 1)]);
        // The bar runs across the screen: its left quarter is the fill.
        const double half_px = double(width) * 0.02;
        const auto fill = pic->mean((mid.first - half_px) / width, (mid.second - 1) / height, (mid.first - half_px / 2) / width,
                                    (mid.second + 1) / height);
        EXPECT_GT(fill.g, 140) << i << ": " << fill.r << " " << fill.g << " " << fill.b;
        EXPECT_GT(fill.g, fill.r + 80) << i << ": " << fill.r << " " << fill.g << " " << fill.b;
        // The dark frame just above the fill: search a few rows up.
        bool dark = false;
        for (int dy = 2; dy <= 8 && !dark; ++dy) {
            const auto p = display_test::at(*pic, int(mid.first - half_px * 0.75), int(mid.second) - dy);
            dark = p.r < 30 && p.g < 30 && p.b < 40;
        }
        EXPECT_TRUE(dark) << i;
    }

    // Finish 6 warms the grey metal of the helm: the same model in the same
    // colour shows a warmer head at finish 6 than at finish 0.
    auto head = [&](engine::Entity b) {
        const auto* tf = w.get<engine::Transform>(b);
        return mean_around(to_screen(tf->translation + engine::Vec3{0, 1.75f * tf->scale.y, 0}), 4, 4);
    };
    const auto gold = head(armoured[0]), steel = head(armoured[1]);
    EXPECT_GT(gold.r - gold.b, steel.r - steel.b + 10)
        << gold.r << " " << gold.g << " " << gold.b << " vs " << steel.r << " " << steel.g << " " << steel.b;
}

}  // namespace
