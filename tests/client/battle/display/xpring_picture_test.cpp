// The experience ring, a glyph stone and a veil wall under a real renderer.
// On flat land the centre zone's edge shows teal mist while the local
// player earns centre experience fast, and none while he earns nothing; a
// rune prop's glyphs are dark at strength 0 and teal at full; a veil wall
// in front of a grey backdrop only brightens it. The pictures are kept for
// a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/xpring/glyphs.h"
#include "client/battle/xpring/ring.h"
#include "client/kit/components.h"
#include "client/veil/veil.h"
#include "data/model/game_data.h"
#include "display_helpers.h"
#include "render/effects.h"

namespace {

namespace orders = client::battle::orders;
namespace xpring = client::battle::xpring;
using display_test::Picture;

// Both tests open a window of this size, and around() clamps to these constants rather than to the
// picture's own size, so the two must stay the same.
constexpr int width = 640, height = 360;

// The mean colour of a patch of picture. teal() says how far green and blue together lie above
// red: (20, 80, 100) gives 90 - 20 = 70, while a grey gives 0 however bright it is.
struct Region {
    double r = 0, g = 0, b = 0;
    double teal() const { return (g + b) / 2 - r; }
    double light() const { return (r + g + b) / 3; }
};

// Averages the square of 2 * half pixels a side about `at`; a half of 10 reads 400 pixels. The
// square is clipped at the picture's border, and one that lies wholly outside yields black instead
// of a division by zero.
Region around(const Picture& p, orders::Screen at, int half) {
    Region m;
    int n = 0;
    for (int y = std::max(0, int(at.second) - half); y < std::min(height, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x < std::min(width, int(at.first) + half); ++x) {
            const auto px = display_test::at(p, x, y);
            m.r += px.r, m.g += px.g, m.b += px.b;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

TEST(XpRingPicture, TheCentreEdgeShowsTealMistWhileExperienceFlowsAndRunesGlow) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto& w = app->world();
    // 1201 samples half a metre apart span 600 m, from -300 to 300 on both axes. The height of 0
    // is what lets the points below be placed by plain y values.
    app->insert_resource(client::battle::land::Land::flat(-300, -300, 1201, 0.0f));
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    const float pool = battle_test::game().world->data().rules.centre_xp.pool_per_second;
    const float r = battle_test::game().world->map().centre_zone_radius_m;
    // Sets the local player's experience rate in the scene, making an empty frame first if there
    // is none. It takes effect over the updates that follow, so a change of rate needs time on the
    // clock before a picture shows it.
    auto earn = [&](float rate) {
        auto scene = w.resource_mut<client::battle::scene::Scene>();
        if (!scene->frame) scene->frame = protocol::frame::Frame{};
        scene->frame->own.xp_rate = rate;
    };
    // Moves the clock before the update, so that the update sees the new time. The long waits pass
    // draw = false and only update the app.
    auto frame = [&](int ms, bool draw = true) {
        clock.advance(std::chrono::milliseconds(ms));
        app->update();
        if (draw) render::draw_frame(w);
    };
    earn(0);
    const auto& rot = w.resource<client::view::ViewRotation>();
    const engine::Vec3 centre = rot.to_world(rot.centre);
    // Ground height is 0, and the edge point lies one radius from the centre along +z. The rune
    // stands at half the radius on the same side, and the camera's focus at 0.7 of it falls
    // between the two, so that one view can hold both.
    const engine::Vec3 edge{centre.x, 0, centre.z + r};
    const engine::Vec3 rune_at{centre.x + 2.5f, 0, centre.z + r * 0.5f};
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
        cam->focus = {centre.x, 0, centre.z + r * 0.7f};
        cam->distance = 22;
    }
    // A rune stone: a pale box whose glyph material replaces its own.
    {
        auto mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({0.8f, 0.8f, 0.8f}));
        render::StandardMaterial stone;
        stone.base_color = render::Color::srgb(0.8f, 0.8f, 0.75f);
        auto material = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(stone);
        const auto t = engine::Transform::from_translation({rune_at.x, 0.8f, rune_at.z});
        // The prop carries the name and the place, and the mesh hangs below it as a child. Its
        // GlobalTransform is filled in at the spawn, so its world place does not have to wait for
        // an update.
        const engine::Entity prop = w.spawn(client::kit::KitProp{"Rune_01"}, t, engine::GlobalTransform::from(t));
        const engine::Entity part = w.spawn(render::Mesh3d{mesh}, render::MeshMaterial<render::StandardMaterial>{material},
                                            engine::Transform{});
        w.set_parent(part, prop);
    }
    // Ten frames of 20 ms give the ring and the glyph time to appear. Without exactly one of each,
    // the colour checks further down would measure bare ground and plain stone.
    for (int i = 0; i < 10; ++i) frame(20);
    ASSERT_EQ(w.query<const xpring::XpRing>().count(), 1u);
    ASSERT_EQ(w.query<const xpring::Glyph>().count(), 1u);

    // Taken once and used for all three pictures, so the camera must not move from here on.
    orders::View view;
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = {c, at, {float(width), float(height)}};
    const auto edge_px = orders::to_screen(view, edge);
    const auto rune_px = orders::to_screen(view, {rune_at.x, 1.6f, rune_at.z});
    ASSERT_TRUE(edge_px && rune_px);
    ASSERT_GT(edge_px->second, 40);
    ASSERT_LT(edge_px->second, height - 40);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);

    auto dark = display_test::shoot(*app, dir / "xpring_dark.png");
    ASSERT_TRUE(dark);
    // Half the pool: the ring's full target; 6 s warm the lamp and bring the
    // level to 0.8. The glyphs wait for the whole pool.
    earn(0.5f * pool);
    // 70 steps of 100 ms are 7 s, one more than the 6 s the ring needs.
    for (int i = 0; i < 70; ++i) frame(100, false);
    auto lit = display_test::shoot(*app, dir / "xpring_lit.png");
    ASSERT_TRUE(lit);
    // A fifth above the whole pool, so that the glyphs' threshold is clearly passed and not just
    // met.
    earn(1.2f * pool);
    for (int i = 0; i < 70; ++i) frame(100, false);
    auto full = display_test::shoot(*app, dir / "xpring_full.png");
    ASSERT_TRUE(full);

    // The mean over small boxes along the zone's edge where it is on screen.
    auto along = [&](const Picture& p) {
        // Looks at 48 points round the whole circle, 7.5 degrees apart, and averages the ones in
        // view.
        Region sum;
        int n = 0;
        for (int k = 0; k < 48; ++k) {
            const float a = static_cast<float>(k) / 48.0f * 6.2831853f;
            const auto s = orders::to_screen(view, {centre.x + r * std::cos(a), 0.05f, centre.z + r * std::sin(a)});
            // The margin of 12 px is wider than the half box of 10 px read below, so no box is
            // clipped and all weigh the same.
            if (!s || s->first < 12 || s->first > width - 12 || s->second < 12 || s->second > height - 12) continue;
            const Region m = around(p, *s, 10);
            sum.r += m.r, sum.g += m.g, sum.b += m.b;
            ++n;
        }
        // An EXPECT does not end the test, so the division after it still has to guard against n
        // being 0.
        EXPECT_GT(n, 8);
        if (n) sum.r /= n, sum.g /= n, sum.b /= n;
        return sum;
    };
    // Both means use the same points and the same view, so the colour of the land itself drops out
    // of the comparison.
    const Region bare = along(*dark), mist = along(*lit);
    EXPECT_GT(mist.teal(), bare.teal() + 8) << edge_px->first << "," << edge_px->second << ": " << bare.r << " " << bare.g << " " << bare.b << " / " << mist.r << " "
                                           << mist.g << " " << mist.b;
    EXPECT_GT(mist.light(), bare.light() + 4);
    // The dark state is read from the picture at half the pool, not at rate 0: the ring already
    // glows there while the glyphs must not. The stone's own colour is pale, so a mean below 30
    // also shows that the glyph material has replaced it.
    const Region off = around(*lit, *rune_px, 6), on = around(*full, *rune_px, 6);
    EXPECT_LT(off.light(), 30) << off.r << " " << off.g << " " << off.b;
    EXPECT_GT(on.g, on.r + 40) << on.r << " " << on.g << " " << on.b;
    EXPECT_GT(on.b, on.r + 40);
}

TEST(VeilPicture, AWallBeforeAGreyBackdropOnlyBrightensIt) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->add_plugin(client::veil::VeilPlugin{});
    auto& w = app->world();
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    // A grey backdrop facing the camera, which looks down -z; faint fog
    // that the veil does not take.
    auto grey = render::StandardMaterial{render::Color::srgb(0.35f, 0.35f, 0.35f)};
    // The scene has no light, so the backdrop must show its colour by itself.
    grey.unlit = true;
    auto grey_h = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(grey);
    auto back = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({12, 8, 0.1f}));
    w.spawn(engine::Transform::from_translation({0, 1, -4}), render::Mesh3d{back},
            render::MeshMaterial<render::StandardMaterial>{grey_h});
    render::CameraEffects fx;
    fx.fog = render::DistanceFog{render::Color::linear(0.2f, 0.2f, 0.2f), render::Color::linear(0, 0, 0, 0), 24, 2, 60};
    // The camera stands at z = 7, with the wall at z = 0 between it and the backdrop at z = -4.
    w.spawn(engine::Transform::from_translation({0, 1.2f, 7}), render::Camera3d{}, fx);

    const auto colour = render::Color::srgb(0.95f, 0.6f, 0.2f, 1);
    auto look = w.resource_mut<engine::Assets<client::veil::VeilMaterial>>()->add(client::veil::material(colour, 1.4f, 1.0f, 0.85f));
    auto wall = w.resource_mut<engine::Assets<render::Mesh>>()->add(client::veil::wall(2.5f, 2.4f));
    w.spawn(engine::Transform::from_translation({0, 0, 0}), render::Mesh3d{wall},
            render::MeshMaterial<client::veil::VeilMaterial>{look});
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto step = [&] {
        clock.advance(std::chrono::milliseconds(20));
        app->update();
        render::draw_frame(w);
    };
    for (int i = 0; i < 5; ++i) step();
    auto off = display_test::shoot(*app, dir / "veil_off.png");
    ASSERT_TRUE(off);
    // Changes the material in place through the kept handle. Wall, backdrop and camera stay as
    // they were, so each pixel can be compared with itself.
    w.resource_mut<engine::Assets<client::veil::VeilMaterial>>()->get_mut(look)->extension.settings.strength = 1;
    for (int i = 0; i < 5; ++i) step();
    auto on = display_test::shoot(*app, dir / "veil_on.png");
    ASSERT_TRUE(on);

    // Never darker anywhere; clearly brighter and warmer across the wall.
    int darker = 0, brighter = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto a = display_test::at(*off, x, y), b = display_test::at(*on, x, y);
            // A fall of more than 2 levels in any one channel counts: 100 to 98 passes, 100 to 97
            // does not.
            darker += b.r + 2 < a.r || b.g + 2 < a.g || b.b + 2 < a.b;
            brighter += b.r > a.r + 20;
        }
    EXPECT_EQ(darker, 0);
    // At this size that is more than 5760 pixels.
    EXPECT_GT(brighter, width * height / 40);
    // The box is given in fractions of the picture, here its middle. The veil's colour is strong
    // in red and weak in blue, so red has to gain more.
    const auto was = off->mean(0.35, 0.3, 0.65, 0.8), is = on->mean(0.35, 0.3, 0.65, 0.8);
    EXPECT_GT(is.r - was.r, is.b - was.b + 5) << was.r << " " << is.r << " " << is.b;
}

}  // namespace
