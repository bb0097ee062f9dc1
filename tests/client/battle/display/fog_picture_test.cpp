// The fog of war as the player sees it, in a 640 × 360 window on the OpenGL
// backend: on the plain battlefield the veil plane darkens the ground far
// from the seat's units and leaves it clear round them; on the asset-pack
// battlefield the full-screen pass veils the ground outside sight and leaves
// the sky and the ground far beyond the map clear. The pictures stay in the
// build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <variant>

#include "battle_helpers.h"
#include "client/art/root.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/setup.h"
#include "client/battle/shapes/shapes.h"
#include "client/post/chain/chain.h"
#include "client/post/post.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"

namespace {

namespace fs = std::filesystem;
using client::states::AppState;

fs::path out(const char* name) {
    const auto file = fs::path(VARNHOLT_TEST_OUTPUT) / name;
    fs::create_directories(file.parent_path());
    return file;
}

double brightness(const display_test::Picture::Mean& m) { return (m.r + m.g + m.b) / 3.0; }
double blueness(const display_test::Picture::Mean& m) { return m.b / (m.r + m.g + m.b + 1.0); }

engine::Entity battle_camera(engine::World& w) {
    engine::Entity cam{};
    for (auto [e, c] : w.query<engine::Entity, const client::battle::camera::RtsCamera>()) {
        (void)c;
        cam = e;
    }
    return cam;
}

TEST(FogVeilPicture, TheVeilIsDarkBlueFarFromOwnUnitsAndClearRoundThem) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto own_units = [&] { return battle_test::units_of(app->world(), 0).size(); };
    battle_test::DrawnMatch(*app, *match).settle([&] { return own_units() > 0; }, 30);
    ASSERT_GT(own_units(), 0u) << "no own unit arrived";
    app->world().resource_mut<netclient::timeline::Timeline>()->frozen = true;

    // At home: the ground round the seat's units is clear.
    auto home = display_test::shoot(*app, out("fog_home.png"));
    ASSERT_TRUE(home);
    // Over the opposite base, which the seat has never seen: veiled.
    auto& w = app->world();
    const engine::Entity cam = battle_camera(w);
    const auto& rotation = w.resource<client::view::ViewRotation>();
    w.get_mut<client::battle::camera::RtsCamera>(cam)->focus = rotation.to_world(battle_test::home_point(2));
    auto far = display_test::shoot(*app, out("fog_far.png"), std::nullopt, 10);
    ASSERT_TRUE(far);

    const auto near_mean = home->mean(0.3, 0.3, 0.7, 0.7), far_mean = far->mean(0.3, 0.3, 0.7, 0.7);
    EXPECT_LT(brightness(far_mean), 0.75 * brightness(near_mean))
        << "near " << brightness(near_mean) << " far " << brightness(far_mean);
    // The veil's dark blue at alpha 160 over the green ground: a clear shift
    // toward blue, if not a large one (about a fifth).
    EXPECT_GT(blueness(far_mean), blueness(near_mean) + 0.02)
        << "near " << blueness(near_mean) << " far " << blueness(far_mean);
}

// The asset-pack battlefield as the set-up leaves it (a test art folder
// with the pack's terrain file, and KitLand laid before the set-up), with a
// wide flat unlit ground of its own and no unit: the whole map is unseen.
class FogPassPicture : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    static void lay_kit(engine::Commands commands) { commands.insert_resource(client::battle::scenery::KitLand{}); }

    std::unique_ptr<engine::App> kit_app(bool chain = false) {
        auto app = display_test::window_app({.width = 640, .height = 360});
        if (!app) return app;
        if (chain) app->add_plugin(client::post::PostPlugin{});
        char tmpl[] = "/tmp/varnholt-fog-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "moba" / "terrain");
        std::ofstream(dir / "moba" / "terrain" / "terrain.json") << "{}";
        battle_test::battle_app(*app);
        app->insert_resource(client::art::ArtRoot{dir});
        app->insert_resource(netclient::timeline::Timeline{});
        app->insert_resource(render::ClearColor{render::Color::srgb(0.55f, 0.75f, 0.95f)});
        app->add_systems(engine::OnEnter(AppState::InGame),
                         ENGINE_SYSTEM(lay_kit).before(ENGINE_SYSTEM(client::battle::setup)));
        app->update();
        battle_test::enter(*app, AppState::InGame);
        auto& w = app->world();
        render::StandardMaterial grey{render::Color::srgb(0.7f, 0.7f, 0.7f)};
        grey.unlit = true;
        w.spawn(render::Mesh3d{w.resource_mut<engine::Assets<render::Mesh>>()->add(client::battle::shapes::plane(1500))},
                render::MeshMaterial<render::StandardMaterial>{
                    w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(grey)},
                engine::Transform{});
        // The camera is placed by hand: no steering.
        const engine::Entity cam = battle_camera(w);
        w.remove<client::battle::camera::RtsCamera>(cam);
        return app;
    }
    static void place(engine::App& app, engine::Vec3 eye, float down) {
        auto& w = app.world();
        for (auto [e, c] : w.query<engine::Entity, const render::Camera3d>()) {
            (void)c;
            w.insert(e, engine::Transform{eye, engine::Quat::from_axis_angle({1, 0, 0}, -down), {1, 1, 1}});
        }
    }
    fs::path dir;
};

TEST_F(FogPassPicture, SkyStaysClearGroundOutsideSightIsVeiledAndGroundFarBeyondTheMapIsNot) {
    auto app = kit_app();
    ASSERT_TRUE(app);
    auto& w = app->world();
    ASSERT_TRUE(w.has<client::battle::fogpass::FogImage>());
    std::size_t passes = 0;
    for (auto [c, p] : w.query<const render::Camera3d, const client::battle::fogpass::FogPass>()) {
        (void)c, (void)p;
        ++passes;
    }
    ASSERT_EQ(passes, 1u);
    const float size = w.resource<client::config::Game>().world->map().size_m;

    // Inside the map, looking down: all of it unseen.
    const engine::Vec3 inside_eye{0, 40, 60};
    const float inside_down = 1.2f;
    // From above the ground just beyond the north edge, looking north with
    // the horizon in view: the sky on top, then ground more than half a map
    // beyond the edge, then ground that takes the edge's veil.
    const float eye_z = -size / 2 - 40;
    const engine::Vec3 beyond_eye{0, 20, eye_z};
    const float beyond_down = 0.1745f;
    place(*app, inside_eye, inside_down);
    auto inside = display_test::shoot(*app, out("fogpass_inside.png"));
    ASSERT_TRUE(inside);
    place(*app, beyond_eye, beyond_down);
    auto beyond = display_test::shoot(*app, out("fogpass_beyond.png"));
    ASSERT_TRUE(beyond);
    // The same views without the pass: the camera draws into the window again.
    for (auto [e, c] : w.query<engine::Entity, const render::Camera3d>()) {
        (void)c;
        w.remove<client::battle::fogpass::FogPass>(e);
    }
    place(*app, inside_eye, inside_down);
    auto inside_plain = display_test::shoot(*app, out("fogpass_inside_off.png"));
    ASSERT_TRUE(inside_plain);
    place(*app, beyond_eye, beyond_down);
    auto plain = display_test::shoot(*app, out("fogpass_beyond_off.png"));
    ASSERT_TRUE(plain);
    for (auto [e, c] : w.query<engine::Entity, const render::Camera3d>()) {
        (void)e;
        EXPECT_TRUE(std::holds_alternative<render::WindowTarget>(c.target));
    }

    // Rows of the beyond view (fractions from the top), from the camera's
    // field of view: the horizon lies 10° above the centre, the ground half
    // a map beyond the edge (z = −size) below it.
    auto row_of = [&](float ahead) {
        const float below = std::atan2(20.0f, ahead) - beyond_down;
        return 0.5 + std::tan(below) / (2 * std::tan(client::battle::camera::battle_fov / 2));
    };
    const double horizon = row_of(1e9f);
    const double cut = row_of(eye_z + size);
    ASSERT_GT(horizon, 0.1);
    ASSERT_LT(cut, 0.85);
    struct Region {
        const char* what;
        display_test::Picture::Mean veiled, clear;
    };
    auto say = [](const display_test::Picture::Mean& m) {
        return std::to_string(int(m.r)) + "," + std::to_string(int(m.g)) + "," + std::to_string(int(m.b));
    };
    const Region sky{"sky", beyond->mean(0.2, 0.02, 0.8, horizon - 0.05), plain->mean(0.2, 0.02, 0.8, horizon - 0.05)};
    const Region far{"ground half a map beyond the edge", beyond->mean(0.2, horizon + 0.04, 0.8, cut - 0.04),
                     plain->mean(0.2, horizon + 0.04, 0.8, cut - 0.04)};
    const Region edge{"ground just beyond the edge", beyond->mean(0.2, cut + 0.06, 0.8, 0.98),
                      plain->mean(0.2, cut + 0.06, 0.8, 0.98)};
    const Region in_map{"ground inside the map", inside->mean(0.1, 0.1, 0.9, 0.9), inside_plain->mean(0.1, 0.1, 0.9, 0.9)};
    // The sky and the ground far beyond are what the camera drew.
    for (const Region& r : {sky, far}) {
        EXPECT_NEAR(r.veiled.r, r.clear.r, 6) << r.what << ": " << say(r.veiled) << " vs " << say(r.clear);
        EXPECT_NEAR(r.veiled.g, r.clear.g, 6) << r.what << ": " << say(r.veiled) << " vs " << say(r.clear);
        EXPECT_NEAR(r.veiled.b, r.clear.b, 6) << r.what << ": " << say(r.veiled) << " vs " << say(r.clear);
    }
    // Ground outside sight, in the map and up to half a map beyond its
    // edge: darkened and bluer.
    for (const Region& r : {in_map, edge}) {
        EXPECT_LT(brightness(r.veiled), 0.8 * brightness(r.clear)) << r.what << ": " << say(r.veiled) << " vs " << say(r.clear);
        EXPECT_GT(blueness(r.veiled), blueness(r.clear) + 0.03) << r.what << ": " << say(r.veiled) << " vs " << say(r.clear);
    }
}

// The same veil as the post chain's fog step, before the tone step: the
// camera draws into its scene picture and the pass veils it there.
TEST_F(FogPassPicture, InsideThePostChainTheVeilStillFallsOnGroundOutsideSight) {
    auto app = kit_app(true);
    ASSERT_TRUE(app);
    auto& w = app->world();
    engine::Entity cam{};
    for (auto [e, c, p] : w.query<engine::Entity, const render::Camera3d, const client::battle::fogpass::FogPass>())
        (void)c, (void)p, cam = e;
    ASSERT_TRUE(w.alive(cam));
    render::CameraEffects fx;
    fx.multisample = 4;
    w.insert(cam, fx);
    place(*app, {0, 40, 60}, 1.2f);
    auto veiled = display_test::shoot(*app, out("fogpass_chain.png"), std::nullopt, 6);
    ASSERT_TRUE(veiled);
    const auto* chain = w.get<client::post::chain::Chain>(cam);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->steps, (std::vector<client::post::chain::Step>{client::post::chain::Step::veil,
                                                                    client::post::chain::Step::tone,
                                                                    client::post::chain::Step::antialias}));
    EXPECT_TRUE(w.contains<client::post::chain::VeilSlot>(cam));
    w.remove<client::battle::fogpass::FogPass>(cam);
    auto clear = display_test::shoot(*app, out("fogpass_chain_off.png"), std::nullopt, 4);
    ASSERT_TRUE(clear);
    EXPECT_FALSE(w.contains<client::post::chain::VeilSlot>(cam));
    const auto v = veiled->mean(0.1, 0.1, 0.9, 0.9), c = clear->mean(0.1, 0.1, 0.9, 0.9);
    // Veiled in linear light and encoded once for the window: darker and
    // bluer, if less so in the encoded bytes than the pass of its own shows.
    EXPECT_LT(brightness(v), 0.8 * brightness(c)) << brightness(v) << " vs " << brightness(c);
    EXPECT_GT(blueness(v), blueness(c) + 0.01) << blueness(v) << " vs " << blueness(c);
}

}  // namespace
