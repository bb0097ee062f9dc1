// A match on the asset-pack battlefield of the placeholder pack, looked at
// over the map centre: the build lays its own ground (no plain ground
// plane), and the shrine's beams rise from the centre, brighter and more
// teal than the ground beside them, pulsing from one second to the next.
// The picture is kept for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/shrine/shrine.h"
#include "client/kit/terrain/material.h"
#include "client/live/live.h"

namespace {

using namespace std::chrono_literals;
using display_test::Picture;

constexpr int width = 400, height = 300;

std::string text(const Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

class ShrinePicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    engine::Vec3 centre;

    engine::World& w() { return app->world(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        app->add_plugin(render::MaterialPlugin<client::live::LiveMaterial>{});
        // This picture is of the asset-pack battlefield itself.
        w().remove_resource<client::battle::scenery::Builders>();
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app->update();
        ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { step(); }))
            << "the art pack never finished loading";
        battle_test::enter(*app, client::states::AppState::InGame);
        display_test::keep_undressed(*app);
        centre = w().resource<client::view::ViewRotation>().to_world(battle_test::game().world->map().centre);
        for (auto [cam, pass] : w().query<client::battle::camera::RtsCamera, client::battle::fogpass::FogPass>()) {
            cam.get().focus = centre;
            cam.get().unbounded = true;
            // Close and steep, so that few of the ground's tiles are drawn.
            cam.get().distance = 36.0f;
            cam.get().pitch = 0.9f;
            // The seat sees nothing of the centre yet: a veil of no strength.
            pass.get().tint = {1, 1, 1, 0};
        }
    }

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }

    // The battle camera's projection onto a picture of that size.
    std::optional<client::battle::orders::View> view(const Picture& pic) {
        std::optional<client::battle::orders::View> v;
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>()
                                .with<client::battle::camera::RtsCamera>())
            v = client::battle::orders::View{c, at, {float(pic.width), float(pic.height)}};
        return v;
    }

    // The mean colour along a vertical line at `dx` metres beside the
    // centre (across the view), from 3 m to 9 m up: over the plaza's
    // stones, with the ground behind.
    Picture::Mean column(const Picture& pic, float dx) {
        const auto v = view(pic);
        Picture::Mean m;
        if (!v) {
            ADD_FAILURE() << "no battle camera";
            return m;
        }
        int n = 0;
        for (float y = 3; y < 9; y += 0.05f) {
            const auto p = client::battle::orders::to_screen(*v, {centre.x + dx, y, centre.z});
            if (!p || p->first < 0 || p->second < 0 || p->first >= pic.width || p->second >= pic.height) continue;
            const auto px = display_test::at(pic, int(p->first), int(p->second));
            m.r += px.r, m.g += px.g, m.b += px.b;
            ++n;
        }
        EXPECT_GT(n, 20) << "the column is out of view";
        if (n) m.r /= n, m.g /= n, m.b /= n;
        return m;
    }

    // Moves the real clock on to the next moment `phase` (0 to 1) of the
    // idle pulse's 0.45 Hz cycle.
    void to_phase(double phase) {
        const double t = w().resource<engine::Time>().real().elapsed_secs();
        double cycles = std::floor(t * 0.45) + phase;
        if (cycles <= t * 0.45) cycles += 1;
        step(std::chrono::milliseconds(static_cast<long>((cycles / 0.45 - t) * 1000.0)));
    }
};

// Disabled: the layered ground's fragments take the software renderer
// minutes a frame on the shared machine (more than ten minutes for this
// picture's five frames), past the display suite's time limit. Run it with
// --gtest_also_run_disabled_tests where the renderer is a real GPU.
TEST_F(ShrinePicture, DISABLED_BeamsRiseTealOverTheAssetPackGroundAndPulse) {
    ASSERT_TRUE(w().has<client::battle::scenery::KitLand>()) << "the asset-pack battlefield was not built";
    // The build's own ground and no plain ground plane or fog plane.
    std::size_t layered = 0, planes = 0, veils = 0;
    for (auto [m] : w().query<const render::MeshMaterial<client::kit::terrain::TerrainMaterial>>()) {
        (void)m;
        ++layered;
    }
    const auto& meshes = w().resource<engine::Assets<render::Mesh>>();
    for (auto [mesh, mat] : w().query<const render::Mesh3d, const render::MeshMaterial<render::StandardMaterial>>())
        if (const auto* m = meshes.get(mesh.handle); m && m->positions.size() == 4)
            if (const auto b = m->bounds(); b && b->max.y == b->min.y && b->max.x - b->min.x > 100) ++planes;
    for (auto [v] : w().query<const client::battle::fog::Veil>()) {
        (void)v;
        ++veils;
    }
    EXPECT_EQ(layered, 64u);  // the ground in tiles
    EXPECT_EQ(planes, 0u);
    EXPECT_EQ(veils, 0u);

    for (int i = 0; i < 10; ++i) step();
    // The dimmest and then, a second later, nearly the brightest of the pulse.
    to_phase(0.75);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    const auto dim = display_test::shoot(*app, dir / "shrine.png", std::nullopt, 1);
    ASSERT_TRUE(dim);
    step(1000ms);
    const auto bright = display_test::shoot(*app, dir / "shrine_pulse.png", std::nullopt, 1);
    ASSERT_TRUE(bright);

    const auto beam = column(*bright, 0), left = column(*bright, -4), right = column(*bright, 4);
    for (const auto& side : {left, right}) {
        EXPECT_GT(beam.r + beam.g + beam.b, side.r + side.g + side.b + 15) << text(beam) << " beside " << text(side);
        // Teal: green and blue gain over red, more than beside.
        EXPECT_GT((beam.g + beam.b) / 2 - beam.r, (side.g + side.b) / 2 - side.r + 5)
            << text(beam) << " beside " << text(side);
    }
    const auto was = column(*dim, 0);
    EXPECT_GT(std::abs((beam.g + beam.b) - (was.g + was.b)), 4.0) << text(was) << " then " << text(beam);
}

}  // namespace
