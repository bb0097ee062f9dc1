// The island plugin's wiring and its small systems: opening a match on the
// island, selecting the hero there and the resets on entering a match.
#include "client/island/plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/plugin.h"
#include "client/island/opening.h"
#include "client/island/order.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace {

using client::states::AppState;
using namespace battle_test;
namespace island = client::island;
namespace camera = client::battle::camera;

void island_app(engine::App& app) {
    battle_app(app);
    app.add_plugin(island::IslandPlugin{});
}

// Compares the order the schedule really chose with the table of constraints, so a constraint that
// is declared but never applied shows up.
TEST(IslandWiring, EveryConstraintWithBothEndsRegisteredHolds) {
    engine::App app;
    island_app(app);
    // The order is read after finish(), once the plugins have had their say.
    ASSERT_TRUE(app.finish());
    const auto order = app.schedule(engine::Update)->order();
    std::map<std::string, std::size_t> at;
    // Turns the list into positions by name, so that "before" becomes a comparison of two numbers.
    for (std::size_t i = 0; i < order.size(); ++i) at[order[i]] = i;
    for (const auto& name : island::registered_update_systems())
        EXPECT_TRUE(at.contains(island::order::qualified(name))) << name;
    std::size_t checked = 0;
    for (const auto& o : island::order::orders()) {
        auto a = at.find(island::order::qualified(o.first)), b = at.find(island::order::qualified(o.then));
        // A constraint may name a system that is not registered, and there is then no order to
        // compare. The counter keeps the test from passing when every constraint is skipped.
        if (a == at.end() || b == at.end()) continue;
        EXPECT_LT(a->second, b->second) << o.first << " before " << o.then;
        ++checked;
    }
    // open_on_island before steer, and the chain's first three.
    EXPECT_GE(checked, 3u);
    // Every constraint names systems of the table (or the battle's steering).
    for (const auto& o : island::order::orders())
        for (auto end : {o.first, o.then}) {
            // The steering belongs to the battle's camera and has no row in the island's table, so
            // it is accepted by name. A misspelt name in a constraint fails here instead of being
            // skipped above.
            bool known = end == "camera::steer";
            for (const auto& r : island::order::rows()) known = known || r.system == end;
            EXPECT_TRUE(known) << end;
        }
}

TEST(IslandOpening, TheDistanceEasesFromTheHoldFieldToTheWholeLevel) {
    const float hold = 5, span = 28;
    struct Case { float left, want; };
    const float close = 3.2f * hold, wide = 2.6f * span;
    for (const Case c : {Case{10, close}, Case{2.5f, close}, Case{1.25f, (close + wide) / 2}, Case{0, wide},
                         Case{-3, wide}})
        EXPECT_NEAR(island::opening_distance(c.left, hold, span), c.want, 1e-4f) << c.left;
}

// An opening that lasts until tick `until`, seen at `tick`. The difference between the two is the
// time left, which sets the camera's distance.
protocol::frame::Frame opening_frame(std::uint64_t tick, std::uint64_t until) {
    auto f = frame(tick, {});
    f.phase.value = sim::state::Phase::Opening{until};
    return f;
}

// Gives a reference to the live component, so writes through it steer the app. The test asks again
// after updates instead of keeping the reference.
camera::RtsCamera& the_camera(engine::App& app) {
    for (auto [cam] : app.world().query<camera::RtsCamera>()) return cam.get();
    throw std::runtime_error("no camera");
}

// Sets the scene by hand in place of a server's frame. The time is separate from the frame's tick,
// and callers pass matching values.
void show(engine::App& app, protocol::frame::Frame f, double time) {
    auto& scene = *app.world().resource_mut<client::battle::scene::Scene>();
    scene.frame = std::move(f);
    scene.time = time;
}

// Walks one app through two matches. The first moves the camera from the battle to the island, and
// the second finds it there already, which decides whether the battle focus is saved.
TEST(IslandOpening, OpensOnTheIslandOncePerMatchAndKeepsAnIslandFocus) {
    engine::App ours;
    island_app(ours);
    enter(ours, AppState::InGame);
    ours.update();
    ASSERT_EQ(ours.world().query<camera::RtsCamera>().count(), 1u);
    const auto& data = game().world->data();
    const float span = data.map.island.island_distance_m + data.map.island.island_radius_m;
    const double rate = game().world->tick_rate();

    camera::RtsCamera& before = the_camera(ours);
    // A copy, because the update below moves the focus of the camera that `before` refers to.
    const engine::Vec3 battle_focus = before.focus;
    // Ten seconds are left, well over the 2.5 in which the distance eases, so the camera has to be
    // at its closest.
    show(ours, opening_frame(10, 10 + static_cast<std::uint64_t>(10 * rate)), 10);
    ours.update();
    {
        const auto& cam = the_camera(ours);
        EXPECT_TRUE(cam.on_island);
        EXPECT_EQ(cam.saved_focus, battle_focus);
        // Close over the hold field, within the steering's nearest zoom.
        EXPECT_NEAR(cam.distance, std::max(3.2f * data.rules.match.hold_field_radius_m, 12.0f), 1e-3f);
        EXPECT_TRUE(ours.world().resource<island::OpenedOnIsland>().opened);
        EXPECT_TRUE(ours.world().resource<island::AvatarSelected>().selected);
    }
    // At the opening's end the whole level is in view.
    show(ours, opening_frame(10, 10), 10);
    ours.update();
    // The opening ends at the very tick shown, so no time is left and the distance is at its
    // widest.
    EXPECT_NEAR(the_camera(ours).distance, 2.6f * span, 1e-3f);

    // Leaving the island clears the inspected unit and keeps the selection.
    ours.world().resource_mut<client::hud::Inspected>()->name = "archer";
    the_camera(ours).on_island = false;
    show(ours, frame(400, {}), 400);
    ours.update();
    // The inspected unit belongs to the island's view and goes with it, while the hero stays
    // selected for the battle.
    EXPECT_FALSE(ours.world().resource<client::hud::Inspected>().name);
    EXPECT_TRUE(ours.world().resource<island::AvatarSelected>().selected);

    // A second match opens on the island again; a camera already there keeps
    // its saved battle focus.
    enter(ours, AppState::Menu);
    enter(ours, AppState::InGame);
    // Checked before a new opening frame is shown, so the flag has to be cleared by entering the
    // match.
    EXPECT_FALSE(ours.world().resource<island::OpenedOnIsland>().opened);
    ours.update();
    auto& cam = the_camera(ours);
    cam.on_island = true;
    // A focus found nowhere else in the test. If the opening saved the camera's current focus
    // again, this value would be lost and the way back to the battle with it.
    cam.saved_focus = {7, 0, 9};
    show(ours, opening_frame(5, 500), 5);
    ours.update();
    EXPECT_TRUE(the_camera(ours).on_island);
    EXPECT_EQ(the_camera(ours).saved_focus, (engine::Vec3{7, 0, 9}));
    EXPECT_TRUE(ours.world().resource<island::OpenedOnIsland>().opened);
}

}  // namespace
