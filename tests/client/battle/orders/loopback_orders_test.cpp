// Orders over real loopback sockets in a local match without a window: a
// box drag round the own archers and a right click send them walking, a
// control group recalls them, and S stops them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"
#include "render/window.h"

namespace {

using namespace std::chrono_literals;
using client::states::AppState;
using engine::Key;
using engine::MouseButton;
namespace orders = client::battle::orders;

// Runs in real time against a live match, so the checks use distances with a margin instead of
// exact positions.
TEST(LoopbackOrders, BoxDragRightClickGroupsAndStop) {
    engine::App app;
    battle_test::battle_app(app, 0);
    app.insert_resource(netclient::timeline::Timeline{});
    app.world().spawn(render::Window{1280, 720});
    app.update();
    battle_test::enter(app, AppState::InGame);
    const sim::Vec2 home = battle_test::home_point(0);
    auto match = battle_test::LoopbackMatch::start(2.0f, home);
    ASSERT_TRUE(match);
    client::net::GameLink link;
    link.connection = match->sender();
    app.world().insert_resource(std::move(link));
    const auto rotation = app.world().resource<client::view::ViewRotation>();
    // Looks down on the home point from 30 away, so that the box over the window has the archers
    // inside it.
    for (auto [cam] : app.world().query<client::battle::camera::RtsCamera>()) {
        cam->focus = rotation.to_world(home);
        cam->distance = 30;
    }

    auto last = std::chrono::steady_clock::now();
    // Sleeps, then hands the match the time that really passed, not a flat 20 ms, so a slow
    // machine takes longer steps and the match does not fall behind the clock.
    auto step = [&] {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        match->pump(app, std::chrono::duration<double>(now - last).count());
        last = now;
    };
    auto scene = [&]() -> const client::battle::scene::Scene& {
        return app.world().resource<client::battle::scene::Scene>();
    };
    auto own = [&] {
        std::set<sim::ids::UnitId> out;
        for (const auto& u : scene().units)
            if (u.view.owner.seat == std::uint8_t{0}) out.insert(u.id);
        return out;
    };
    // Steps until the first own unit shows up in the scene, for five seconds at most; a timeout
    // ends in the assertion below.
    for (auto until = std::chrono::steady_clock::now() + 5s; own().empty() && std::chrono::steady_clock::now() < until;)
        step();
    ASSERT_FALSE(own().empty());

    auto mouse = [&]() -> engine::Input<MouseButton>& {
        return app.world().resource_mut<engine::Input<MouseButton>>().get();
    };
    auto cursor = [&](orders::Screen s) {
        app.world().resource_mut<client::battle::camera::VirtualCursor>()->position = s;
    };
    auto selection = [&]() -> client::battle::units::Selection& {
        return app.world().resource_mut<client::battle::units::Selection>().get();
    };
    // The box round the whole screen.
    cursor({2, 2});
    // Press, move and release fall in separate steps, so the drag is seen with a start, a way and
    // an end.
    mouse().press(MouseButton::Left);
    step();
    cursor({1278, 718});
    step();
    mouse().release(MouseButton::Left);
    step();
    // A copy, as the selection is emptied further down while spread() must go on measuring the
    // same units.
    const auto picked = selection().picked;
    ASSERT_FALSE(picked.empty());

    // Right click on open ground south of the archers.
    const sim::Vec2 goal{home.x, home.y - 10};
    // The forced point stands in for the ground under the cursor and stays set for the rest of the
    // test.
    app.world().resource_mut<orders::Pointer>()->forced = goal;
    // Mean distance of the picked units from the goal. Units no longer in the scene are left out,
    // and with none left it gives 0 instead of dividing by zero.
    auto spread = [&] {
        float sum = 0;
        int n = 0;
        for (auto id : picked)
            if (const auto* u = scene().unit(id)) {
                sum += std::hypot(u->pos.x - goal.x, u->pos.y - goal.y);
                ++n;
            }
        return n ? sum / static_cast<float>(n) : 0.0f;
    };
    const float before = spread();
    mouse().press(MouseButton::Right);
    step();
    mouse().release(MouseButton::Right);
    // Sixty steps are at least 1.2 s, time for the order to reach the match and for the walk to
    // show in the scene.
    for (int i = 0; i < 60; ++i) step();
    EXPECT_LT(spread(), before - 1.0f);

    // Ctrl+1 stores them; a later 1 recalls them.
    auto keys = [&]() -> engine::Input<Key>& { return app.world().resource_mut<engine::Input<Key>>().get(); };
    keys().press(Key::ControlLeft);
    keys().press(Key::Digit1);
    step();
    keys().release(Key::Digit1);
    keys().release(Key::ControlLeft);
    step();
    // Emptied by hand, so that picks found after the next key 1 can only come from the stored
    // group.
    selection().picked.clear();
    step();
    keys().press(Key::Digit1);
    step();
    keys().release(Key::Digit1);
    EXPECT_FALSE(selection().picked.empty());

    // S stops them: they stand still a little later.
    keys().press(Key::S);
    step();
    keys().release(Key::S);
    // At least 0.3 s for the stop to take effect before the reference distance is read; measured
    // at once, the last steps of the walk would count as movement.
    for (int i = 0; i < 15; ++i) step();
    const float stopped = spread();
    for (int i = 0; i < 15; ++i) step();
    EXPECT_NEAR(spread(), stopped, 0.3f);
}

}  // namespace
