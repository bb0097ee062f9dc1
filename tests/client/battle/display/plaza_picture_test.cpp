// The central plaza as kit props of the placeholder pack on a flat land,
// seen from nearly straight above: the stair ring shows its warm stone in
// every quadrant, and the four quadrants' ruin rings, copies of one
// another by quarter turns, look alike. Beside the picture the default
// map's two control maps and a shaded relief of its height field are
// written as PNGs for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "kit_scene_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/plaza/plaza.h"
#include "client/battle/scenery/scenery.h"
#include "client/kit/components.h"
#include "core/num.h"
#include "render/image.h"

namespace {

using namespace std::chrono_literals;
namespace land = client::battle::land;
namespace plaza = client::battle::plaza;
using display_test::Picture;

constexpr int width = 800, height = 800;
constexpr float pi = std::numbers::pi_v<float>;

void write_png(const std::filesystem::path& file, std::uint32_t w, std::uint32_t h, std::span<const std::uint8_t> rgba) {
    const auto bytes = render::encode_png(w, h, rgba);
    ASSERT_TRUE(bytes) << bytes.error();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

class PlazaPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    engine::Vec3 centre;

    engine::World& w() { return app->world(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        // The plain ground is laid on entering; the asset-pack marker and
        // its flat land come after it, so the ground stays under the props.
        // Nothing of the seat sees the centre: the veil goes too.
        ASSERT_TRUE(display_test::enter_kit_battle(*app, clock, 100));
        centre = rotation().to_world(battle_test::game().world->map().centre);

        const auto& land = w().resource<land::Land>();
        for (const auto& piece : plaza::pieces(battle_test::game().world->data(), rotation())) {
            engine::Transform tf = piece.transform;
            tf.translation.y += land.ground(tf.translation);
            const engine::Entity e = w().spawn(client::kit::KitProp{piece.model}, tf, engine::Visibility::inherited);
            if (piece.tint) w().insert(e, client::kit::KitTint{*piece.tint});
        }
        // From nearly straight above, the whole plaza in view.
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = centre;
            cam.get().unbounded = true;
            cam.get().distance = 78.0f;
            cam.get().pitch = 1.4835298f;
            cam.get().fov = 0.9f;
        }
    }

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }

    bool dressed() {
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (!w().contains<client::kit::Dressed>(e)) return false;
        return true;
    }

    std::optional<client::battle::orders::View> view() {
        std::optional<client::battle::orders::View> v;
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>()
                                .with<client::battle::camera::RtsCamera>())
            v = client::battle::orders::View{c, at, {float(width), float(height)}};
        return v;
    }

    // The mean colour of the pixels of an annulus sector about the centre
    // (radii in metres, angles in the ground plane), found by projecting
    // ground points on a fine polar grid.
    Picture::Mean sector(const Picture& pic, float r0, float r1, float a0, float a1) {
        const auto v = view();
        Picture::Mean m;
        if (!v) {
            ADD_FAILURE() << "no battle camera";
            return m;
        }
        int n = 0;
        for (float r = r0; r < r1; r += 0.1f)
            for (float a = a0; a < a1; a += 0.05f / r) {
                const auto p = client::battle::orders::to_screen(
                    *v, {centre.x + r * std::cos(a), 0.2f, centre.z + r * std::sin(a)});
                if (!p || p->first < 0 || p->second < 0 || p->first >= width || p->second >= height) {
                    ADD_FAILURE() << "out of view at radius " << r;
                    return m;
                }
                const auto px = display_test::at(pic, int(p->first), int(p->second));
                m.r += px.r, m.g += px.g, m.b += px.b;
                ++n;
            }
        if (n) m.r /= n, m.g /= n, m.b /= n;
        return m;
    }
};

std::string text(const Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

TEST_F(PlazaPicture, StairRingWarmInEveryQuadrantAndTheRuinRingsAlike) {
    ASSERT_TRUE(display_test::run_until(*app, [&] { return dressed(); }, [&] { step(); }, 30s))
        << "the plaza's props never dressed";
    for (int i = 0; i < 5; ++i) step();
    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "plaza.png";
    std::filesystem::create_directories(file.parent_path());
    const auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);

    std::array<Picture::Mean, 4> stairs, ruins, floor;
    for (int q = 0; q < 4; ++q) {
        const float a0 = q * pi / 2 + 0.1f, a1 = (q + 1) * pi / 2 - 0.1f;
        stairs[q] = sector(*pic, 5.9f, 6.7f, a0, a1);
        floor[q] = sector(*pic, 8.6f, 9.4f, a0, a1);
        ruins[q] = sector(*pic, 20.0f, 31.0f, a0 + 0.05f, a1 - 0.05f);
    }
    // The grass just outside the plaza; the floor between the stairs and
    // the first tiles.
    const auto ground = sector(*pic, 33.5f, 35.0f, 0.3f, 1.2f);
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        const auto& s = stairs[q];
        // Warm stone: red well over blue, warmer than the plaza's floor
        // beside it, and not the grass's green.
        auto warmth = [](const Picture::Mean& m) { return (m.r - m.b) / std::max(m.r + m.g + m.b, 1.0); };
        EXPECT_GT(s.r, s.b + 20) << "stairs " << text(s);
        EXPECT_GT(s.r, s.g + 4) << "stairs " << text(s);
        EXPECT_GT(warmth(s), warmth(floor[q]) + 0.04) << "stairs " << text(s) << ", floor " << text(floor[q]);
        // Moss grows on the steps' upper faces and darkens some of them, but
        // the stone stays lighter than the grass.
        EXPECT_GT(s.r + s.g + s.b, ground.r + ground.g + ground.b) << "stairs " << text(s) << ", grass " << text(ground);
        for (int o = q + 1; o < 4; ++o) {
            const double d = std::abs(ruins[q].r - ruins[o].r) + std::abs(ruins[q].g - ruins[o].g) +
                             std::abs(ruins[q].b - ruins[o].b);
            EXPECT_LT(d, 30.0) << "ruin rings " << q << " " << text(ruins[q]) << " and " << o << " " << text(ruins[o]);
        }
    }
}

// The default map's height field as a person sees it: the two control maps
// of the layered terrain and a shaded relief of the render height.
TEST(PlazaLand, ControlMapsAndReliefWritten) {
    const auto& game = battle_test::game();
    client::view::ViewRotation view;
    view.centre = game.world->map().centre;
    const land::Land field = land::build(game.world->data(), view);
    const auto maps = land::splat(game.world->data(), view, field);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(maps[i].levels.size() >= 1, true);
        write_png(dir / ("land_control_" + std::to_string(i) + ".png"), maps[i].width, maps[i].height,
                  maps[i].levels[0]);
    }
    // Lit from the north-west at 45 degrees, heights exaggerated twice.
    const std::size_t n = field.side;
    ASSERT_GT(n, 2u);
    std::vector<std::uint8_t> relief(n * n * 4, 255);
    const float lx = -0.5f, ly = std::sqrt(0.5f), lz = -0.5f;
    double lo = 1, hi = 0;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c) {
            auto h = [&](std::size_t rr, std::size_t cc) { return 2.0f * field.height[rr * n + cc]; };
            const std::size_t c0 = c ? c - 1 : c, c1 = c + 1 < n ? c + 1 : c;
            const std::size_t r0 = r ? r - 1 : r, r1 = r + 1 < n ? r + 1 : r;
            const float dx = (h(r, c1) - h(r, c0)) / (float(c1 - c0) * land::Land::cell);
            const float dz = (h(r1, c) - h(r0, c)) / (float(r1 - r0) * land::Land::cell);
            const float len = std::sqrt(dx * dx + 1 + dz * dz);
            const float lit = std::fmax((-dx * lx + ly - dz * lz) / len, 0.0f);
            lo = std::fmin(lo, lit), hi = std::fmax(hi, lit);
            const auto v = core::num::sat_cast<std::uint8_t>(std::round(40 + 215 * lit));
            std::uint8_t* p = &relief[(r * n + c) * 4];
            p[0] = p[1] = p[2] = v;
        }
    write_png(dir / "land_relief.png", std::uint32_t(n), std::uint32_t(n), relief);
    // The field is not level everywhere: the relief shows something.
    EXPECT_LT(lo + 0.05, hi);
}

}  // namespace
