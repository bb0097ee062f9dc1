// Spawn portals under a real renderer on the plain ground: the local
// seat's pillars wear six blue glyphs, and they brighten through a wave.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/spawnfx/portals.h"
#include "display_helpers.h"
#include "sim/systems/production/muster.h"

namespace {

namespace orders = client::battle::orders;
namespace fx = client::battle::spawnfx;

// The same numbers size the window, the picture crops and the view's viewport, so a projected spot
// and a pixel index agree only while all of them use this pair.
constexpr int width = 640, height = 360;

// A rune sheet of six filled rings.
render::Image sheet() {
    // The sheet is three columns by two rows of 32-pixel cells, one ring centred in each, which
    // gives the six glyphs.
    render::Image img;
    img.width = 96;
    img.height = 64;
    std::vector<std::uint8_t> px(96 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = float(x % 32) - 15.5f, dy = float(y % 32) - 15.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const std::uint8_t v = r > 8 && r < 13 ? 255 : 0;
            // Alpha gets the same value as the colour, so the sheet is clear outside the rings as
            // well as black.
            for (int c = 0; c < 4; ++c) px[(y * 96 + x) * 4 + c] = v;
        }
    img.levels = {px};
    return img;
}

std::size_t bluish(const display_test::Picture& p, orders::Screen at, int half) {
    std::size_t n = 0;
    // The square is clamped to the picture, so a spot near the border counts fewer pixels and
    // never reads outside the rows.
    for (int y = std::max(0, int(at.second) - half); y < std::min(height, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x < std::min(width, int(at.first) + half); ++x) {
            const std::size_t i = (std::size_t(y) * width + x) * 4;
            const int r = p.rgba[i], g = p.rgba[i + 1], b = p.rgba[i + 2];
            // Blue has to lead both other channels: (40, 90, 120) counts, while white or grey of
            // any brightness does not.
            n += b > r + 30 && b > g + 10 && b > 60;
        }
    return n;
}

TEST(PortalsPicture, TheOwnPillarsWearBlueGlyphs) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto& w = app->world();
    {
        auto images = w.resource_mut<engine::Assets<render::Image>>();
        fx::Runes runes;
        for (const auto& g : fx::cut_glyphs(sheet())) runes.glyphs.push_back(images->add(g));
        app->insert_resource(std::move(runes));
    }
    // Time moves only by what each frame advances, so the wave's age at the second shot does not
    // hang on the machine's speed.
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    auto frame = [&](int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app->update();
        render::draw_frame(w);
    };
    const auto& rot = w.resource<client::view::ViewRotation>();
    const auto areas = sim::systems::production::muster::spawn_area(*battle_test::game().world, 0);
    ASSERT_FALSE(areas.empty());
    sim::Vec2 c;
    // The mean of the area's corners: (0, 0), (4, 0), (4, 4) and (0, 4) give (2, 2).
    for (const auto& p : areas[0]) c.x += p.x / float(areas[0].size()), c.y += p.y / float(areas[0].size());
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
        cam->focus = rot.to_world(c);
        cam->distance = 14;
    }
    // The view below reads the camera's global transform, so the new focus and distance must first
    // pass through some updates.
    for (int i = 0; i < 10; ++i) frame(20);
    orders::View view;
    for (auto [cm, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = {cm, at, {float(width), float(height)}};
    const auto spot = orders::to_screen(view, rot.to_world(c));
    ASSERT_TRUE(spot);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto rest = display_test::shoot(*app, dir / "portals_rest.png");
    ASSERT_TRUE(rest);
    // A wave: the glyphs flare up.
    w.resource_mut<client::battle::scene::Scene>()->frame = battle_test::frame(1, {});
    // Raised only after the resting picture is taken, since that one is the baseline.
    w.resource_mut<fx::Wave>()->flash = 0.7f;
    for (int i = 0; i < 6; ++i) frame(20);
    auto wave = display_test::shoot(*app, dir / "portals_wave.png");
    ASSERT_TRUE(wave);
    // Both counts use the same spot and square, up to 180 by 180 pixels, so blue that is there at
    // rest cancels out and only the gain is tested.
    EXPECT_GT(bluish(*wave, *spot, 90), bluish(*rest, *spot, 90) + 50);
}

}  // namespace
