// The fog of war on the plain battlefield as the player sees it, in a 640 x
// 360 window on the OpenGL backend: the veil plane darkens the ground far
// from the seat's units and leaves it clear around them. The pictures stay
// in the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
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
#include "display_helpers.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"

namespace {

using namespace std::chrono_literals;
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
    auto own_units = [&] {
        std::size_t n = 0;
        for (const auto& u : app->world().resource<client::battle::scene::Scene>().units)
            n += u.view.owner.seat == std::uint8_t{0};
        return n;
    };
    auto last = std::chrono::steady_clock::now();
    int settled = 0;
    for (int i = 0; i < 600 && settled < 30; ++i) {
        std::this_thread::sleep_for(10ms);
        const auto now = std::chrono::steady_clock::now();
        match->pump(*app, std::chrono::duration<double>(now - last).count());
        render::draw_frame(app->world());
        last = now;
        if (own_units() > 0) ++settled;
    }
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

}  // namespace
