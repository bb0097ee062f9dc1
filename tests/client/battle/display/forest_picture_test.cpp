// The wild ground of the asset-pack battlefield as kit props of the
// placeholder pack over the plain ground (the layered ground takes the
// software renderer minutes a frame): seen from above over the map's edge
// by a base, the band beyond the edge is mostly canopy green and the
// courtyard inside it mostly not; over a den's clearing, the ground round
// the campfire is brighter and warmer than at the clearing's rim. The
// pictures are kept for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/camps/camps.h"
#include "client/battle/fade/marks.h"
#include "client/battle/fog/fog.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scenery/scenery.h"
#include "client/kit/components.h"
#include "render/components.h"

namespace {

using namespace std::chrono_literals;
namespace land = client::battle::land;
using display_test::Picture;

constexpr int width = 640, height = 480;

std::string text(const Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

class ForestPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;

    engine::World& w() { return app->world(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }
    engine::Vec3 view_of(float x, float y) { return rotation().to_world({x, y}); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app->update();
        ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { step(); }))
            << "the art pack never finished loading";
        // The plain ground is laid on entering; the asset-pack marker and the
        // map's land come after it, so the ground stays under the props.
        battle_test::enter(*app, client::states::AppState::InGame);
        w().insert_resource(client::battle::scenery::KitLand{});
        w().insert_resource(land::build(battle_test::game().world->data(), rotation()));
        std::vector<engine::Entity> veils;
        for (auto [e] : w().query<engine::Entity>().with<client::battle::fog::Veil>()) veils.push_back(e);
        for (engine::Entity e : veils) w().despawn(e);
    }

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }

    void look_down_at(engine::Vec3 focus, float distance) {
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = focus;
            cam.get().unbounded = true;
            cam.get().distance = distance;
            cam.get().pitch = 1.5f;
            cam.get().fov = 0.9f;
        }
    }

    // The forest props within `reach` of `at`, spawned as the build spawns
    // them.
    void spawn_forest(engine::Vec3 at, float reach) {
        const auto& field = w().resource<land::Land>();
        const land::Sampler sampler(battle_test::game().world->data(), rotation());
        for (const auto& p : client::battle::jungle::props(field, sampler)) {
            const auto& t = p.transform.translation;
            if (std::hypot(t.x - at.x, t.z - at.z) > reach) continue;
            const engine::Entity e = w().spawn(client::kit::KitProp{p.model}, p.transform, engine::Visibility::inherited);
            if (p.fades) w().insert(e, client::battle::fade::Fades{});
            if (p.tint) w().insert(e, client::kit::KitTint{*p.tint});
            if (p.shadeless) w().insert(e, client::kit::Shadeless{});
        }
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

    std::optional<Picture> picture(const char* name) {
        if (!display_test::run_until(*app, [&] { return dressed(); }, [&] { step(); }, 60s)) {
            ADD_FAILURE() << "the props never dressed";
            return std::nullopt;
        }
        for (int i = 0; i < 5; ++i) step();
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file);
    }

    // The pixels of the match points (x, y) on a grid over a rectangle, at
    // ground height.
    template <class Fn>
    void over(const Picture& pic, float x0, float x1, float y0, float y1, Fn&& fn) {
        const auto v = view();
        ASSERT_TRUE(v);
        for (float x = x0; x <= x1; x += 0.25f)
            for (float y = y0; y <= y1; y += 0.25f) {
                const auto p = client::battle::orders::to_screen(*v, view_of(x, y));
                ASSERT_TRUE(p && p->first >= 0 && p->second >= 0 && p->first < width && p->second < height)
                    << "out of view at " << x << ", " << y;
                fn(display_test::at(pic, int(p->first), int(p->second)));
            }
    }

    // The share of the rectangle's pixels that the props changed from the
    // bare ground to a green of foliage.
    double canopy_share(const Picture& bare, const Picture& pic, float x0, float x1, float y0, float y1) {
        std::vector<display_test::Px> before, after;
        over(bare, x0, x1, y0, y1, [&](display_test::Px px) { before.push_back(px); });
        over(pic, x0, x1, y0, y1, [&](display_test::Px px) { after.push_back(px); });
        std::size_t canopy = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            const auto a = before[i], b = after[i];
            const int change = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            canopy += change > 12 && b.g > b.r && b.g > b.b;
        }
        return after.empty() ? 0 : double(canopy) / double(after.size());
    }

    Picture::Mean mean_ring(const Picture& pic, sim::Vec2 c, float r0, float r1) {
        Picture::Mean m;
        int n = 0;
        const auto v = view();
        if (!v) return m;
        for (float r = r0; r < r1; r += 0.1f)
            for (float a = 0; a < 6.2831855f; a += 0.05f / r) {
                const auto p = client::battle::orders::to_screen(*v, view_of(c.x + r * std::cos(a), c.y + r * std::sin(a)));
                if (!p || p->first < 0 || p->second < 0 || p->first >= width || p->second >= height) continue;
                const auto px = display_test::at(pic, int(p->first), int(p->second));
                m.r += px.r, m.g += px.g, m.b += px.b;
                ++n;
            }
        if (n) m.r /= n, m.g /= n, m.b /= n;
        return m;
    }
};

TEST_F(ForestPicture, CanopyBeyondTheMapsEdgeAndOpenCourtyardInside) {
    // Seat 0's courtyard reaches to 8 m inside the map's edge at y = 0.
    const engine::Vec3 focus = view_of(193, 2);
    look_down_at(focus, 52);
    const auto bare = picture("forest_edge_bare.png");
    ASSERT_TRUE(bare);
    spawn_forest(focus, 45);
    const auto pic = picture("forest_edge.png");
    ASSERT_TRUE(pic);
    const double beyond = canopy_share(*bare, *pic, 182, 204, -14, -3);
    const double courtyard = canopy_share(*bare, *pic, 182, 204, 16, 26);
    EXPECT_GT(beyond, 0.5) << "beyond the edge";
    EXPECT_LT(courtyard, 0.3) << "in the courtyard";
}

TEST_F(ForestPicture, TheCampfireLightsTheGroundRoundItWarm) {
    // The default map's first den, in seat 0's quarter: its camp and lights
    // spawned as the build spawns them.
    const auto& game = battle_test::game().world->data();
    const auto& den = game.map.layout.dens.at(0);
    const sim::Vec2 centre{den.clearing.centre[0], den.clearing.centre[1]};
    const float radius = den.clearing.radius_m;
    const auto& field = w().resource<land::Land>();
    std::optional<sim::Vec2> fire;
    for (const auto& piece : client::battle::camps::pieces(game, rotation())) {
        const sim::Vec2 at = rotation().to_sim(piece.transform.translation);
        if (std::hypot(at.x - centre.x, at.y - centre.y) > radius + 1) continue;
        const engine::Transform tf = client::battle::scenery::placed(field, piece);
        if (piece.model == "Campfire") fire = at;
        const engine::Entity e = piece.model.starts_with("pxl_")
                                     ? w().spawn(tf, engine::Visibility::inherited)
                                     : w().spawn(client::kit::KitProp{piece.model}, tf, engine::Visibility::inherited);
        if (piece.light) {
            w().insert(e, client::kit::Caster{});
            render::PointLight light;
            light.color = piece.light->colour;
            light.intensity = 2.5f * piece.light->intensity;
            light.range = piece.light->range;
            light.shadows = false;
            w().spawn(light, engine::Transform::from_translation(client::battle::scenery::offset_place(tf, piece.light->offset)),
                      engine::Visibility::inherited);
        }
    }
    ASSERT_TRUE(fire);
    look_down_at(view_of(centre.x, centre.y), 30);
    const auto pic = picture("camp_fire.png");
    ASSERT_TRUE(pic);
    const auto near = mean_ring(*pic, *fire, 1.0f, 2.2f);
    const auto rim = mean_ring(*pic, centre, radius - 1, radius);
    const auto sum = [](const Picture::Mean& m) { return m.r + m.g + m.b; };
    const auto warmth = [&](const Picture::Mean& m) { return (m.r - m.b) / std::max(sum(m), 1.0); };
    EXPECT_GT(sum(near), sum(rim) + 20) << "near " << text(near) << ", rim " << text(rim);
    EXPECT_GT(warmth(near), warmth(rim)) << "near " << text(near) << ", rim " << text(rim);
}

}  // namespace
