// Escape with nothing to cancel while no screen shows the in-match menu:
// no menu opens, so the camera, the control groups and the order keys go on
// answering. The menu's gate is the client's own (GameMenu), not a test's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/plugin.h"
#include "client/screens/pause.h"
#include "client/view/rotation.h"
#include "netclient/timeline/timeline.h"
#include "client/net/match_info.h"
#include "engine/state.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/window.h"

namespace {

using client::states::AppState;
using engine::Key;
using Menu = client::screens::pause::GameMenu;

// A battle app without a renderer or a server. The constructor leaves it in InGame with one
// window, and the tests then drive it by pressing keys and stepping a clock they own.
struct Match {
    engine::App app;
    engine::ManualSource clock;

    Match() {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        engine::init_asset<render::Image>(app);
        app.insert_resource(battle_test::game());
        client::net::MatchInfo info;
        info.seat = 0;
        app.insert_resource(info);
        client::view::ViewRotation rotation;
        rotation.centre = battle_test::game().world->map().centre;
        app.insert_resource(rotation);
        app.init_state(AppState::Menu);
        client::battle::BattlePlugin battle;
        // The plugin asks the same GameMenu type that menu_open() reads, so the gate under test
        // and the expectation cannot drift apart.
        battle.menu_closed = client::battle::menu_closed_by<Menu>();
        app.add_plugin(std::move(battle));
        app.insert_resource(netclient::timeline::Timeline{});
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.world().spawn(render::Window{1280, 720});
        app.update();
        battle_test::enter(app, AppState::InGame);
        frame();
    }
    // Game time moves only here, 20 ms by default, so the distance a held key steers does not
    // depend on how fast the machine runs.
    void frame(int ms = 20) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
    }
    engine::Input<Key>& keys() { return app.world().resource_mut<engine::Input<Key>>().get(); }
    // Press and release each get a frame of their own, so two taps in a row are seen as two
    // separate presses.
    void tap(Key k) {
        keys().press(k);
        frame();
        keys().release(k);
        frame();
    }
    engine::Vec3 focus() {
        for (auto [cam] : app.world().query<const client::battle::camera::RtsCamera>()) return cam.focus;
        // ADD_FAILURE does not stop the test; the zero vector only gives the caller something to
        // return.
        ADD_FAILURE() << "no battle camera";
        return {};
    }
    // No GameMenu resource counts as closed. The has() check must come first, since the resource
    // need not exist before a menu has opened.
    bool menu_open() { return app.world().has<Menu>() && app.world().resource<Menu>().open; }
    // Holds the key for half a second: how far the camera went.
    float steer(Key k) {
        const engine::Vec3 before = focus();
        keys().press(k);
        // 25 frames of 20 ms make the half second. The result is ground distance only, x and z, so
        // a change of height does not count.
        for (int i = 0; i < 25; ++i) frame();
        keys().release(k);
        frame();
        const engine::Vec3 after = focus();
        return std::hypot(after.x - before.x, after.z - before.z);
    }
};

TEST(EscapeKey, WithNothingToCancelAndNoMenuOnScreenTheCameraStillMoves) {
    Match m;
    // A baseline before Escape: without it, a camera that never moved would look like one that
    // Escape had stopped.
    ASSERT_GT(m.steer(Key::Up), 1.0f) << "the camera does not steer at all";
    m.tap(Key::Escape);
    EXPECT_FALSE(m.menu_open());
    EXPECT_GT(m.steer(Key::Up), 1.0f) << "the arrow keys stopped after Escape";
    m.tap(Key::Escape);
    EXPECT_FALSE(m.menu_open());
    EXPECT_GT(m.steer(Key::Left), 1.0f);
}

TEST(EscapeKey, WithTheMenuOnScreenEscapeOpensItAndItStopsTheCameraUntilClosed) {
    Match m;
    // This resource is the only difference in set-up from the test above: with it, Escape has a
    // screen to open the menu on.
    m.app.world().insert_resource(client::screens::pause::MenuScreen{});
    m.tap(Key::Escape);
    EXPECT_TRUE(m.menu_open());
    EXPECT_LT(m.steer(Key::Up), 1e-3f);
    m.tap(Key::Escape);
    EXPECT_FALSE(m.menu_open());
    EXPECT_GT(m.steer(Key::Up), 1.0f);
}

}  // namespace
