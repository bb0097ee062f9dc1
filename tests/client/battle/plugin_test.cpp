// The battle plugin's wiring: the order table applied to the systems that
// exist, the run conditions, and what entering a match (again) does.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fogbanks/sites.h"
#include "client/battle/plugin.h"
#include "client/battle/rainbows/rainbows.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/selection.h"
#include "client/battle/wiring/order.h"
#include "engine/state.h"

namespace {

using client::states::AppState;
using namespace battle_test;
namespace wiring = client::battle::wiring;

TEST(BattleWiring, EveryConstraintWithBothEndsRegisteredHolds) {
    engine::App app;
    battle_app(app);
    ASSERT_TRUE(app.finish());
    const auto order = app.schedule(engine::Update)->order();
    std::map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < order.size(); ++i) at[order[i]] = i;

    // Every system the plugin names is in the schedule under its table name.
    for (const auto& name : client::battle::registered_update_systems())
        EXPECT_TRUE(at.contains(wiring::qualified(name))) << name;

    std::size_t checked = 0;
    for (const auto& o : wiring::all_orders()) {
        auto a = at.find(wiring::qualified(o.first)), b = at.find(wiring::qualified(o.then));
        if (a == at.end() || b == at.end()) continue;
        EXPECT_LT(a->second, b->second) << o.first << " before " << o.then;
        ++checked;
    }
    // refresh before sync and before steer; the others wait for their partners.
    EXPECT_GE(checked, 2u);
}

TEST(BattleWiring, TheTableNamesEachSystemOnceAndOrdersOnlyNamedOnes) {
    std::vector<std::string_view> names;
    for (const auto& r : wiring::update_rows()) names.insert(names.end(), r.systems.begin(), r.systems.end());
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Constraints may name systems registered by sub-plugins.
    const std::vector<std::string_view> outside{"particles::detect"};
    for (const auto& o : wiring::all_orders()) {
        for (auto end : {o.first, o.then}) {
            const bool known = std::binary_search(sorted.begin(), sorted.end(), end) ||
                               std::find(outside.begin(), outside.end(), end) != outside.end();
            EXPECT_TRUE(known) << end;
        }
    }
    // The unit models chain is one chain with the body synchroniser in it.
    const auto all = wiring::all_orders();
    for (auto o : {wiring::Order{"models::remember", "units::sync"}, wiring::Order{"units::sync", "models::animate"},
                   wiring::Order{"models::animate", "models::corpses"}})
        EXPECT_NE(std::find(all.begin(), all.end(), o), all.end()) << o.first << " -> " << o.then;
}

TEST(BattleWiring, TheMenuStopsOnlyTheCameraAndNothingRunsOutsideAMatch) {
    engine::App app;
    battle_app(app);
    app.update();
    // Outside a match the refresh does not run: a frame in the timeline is not taken.
    netclient::timeline::Timeline t;
    t.push(shared(frame(3, {{1, unit_at(100, 100)}})));
    app.insert_resource(std::move(t));
    app.update();
    EXPECT_FALSE(app.world().resource<client::battle::scene::Scene>().frame);

    enter(app, AppState::InGame);
    app.update();
    EXPECT_TRUE(app.world().resource<client::battle::scene::Scene>().frame);
    auto cam_focus = [&] {
        for (auto [c] : app.world().query<const client::battle::camera::RtsCamera>()) return c.focus;
        return engine::Vec3{-999, 0, 0};
    };
    const auto start = cam_focus();
    ASSERT_NE(start.x, -999.0f);

    // Menu open: holding Right does not pan, bodies still follow the scene.
    app.insert_resource(TestMenu{.open = true});
    engine::key_event(app.world(), engine::Key::Right, true);
    app.update();
    app.update();
    EXPECT_EQ(cam_focus(), start);
    std::size_t bodies = 0;
    for (auto item : app.world().query<const client::battle::units::UnitBody>()) {
        (void)item;
        ++bodies;
    }
    EXPECT_EQ(bodies, 1u);
    // Menu closed again: the camera pans.
    app.world().resource_mut<TestMenu>()->open = false;
    app.update();
    EXPECT_GT(cam_focus().x, start.x);
}

TEST(BattleWiring, ASecondMatchRunsTheSetUpAgainAndClearsOnlyThePickedUnits) {
    engine::App app;
    battle_app(app);
    app.update();
    enter(app, AppState::InGame);
    auto cameras = [&] {
        std::size_t n = 0;
        for (auto item : app.world().query<const client::battle::camera::RtsCamera>()) {
            (void)item;
            ++n;
        }
        return n;
    };
    EXPECT_EQ(cameras(), 1u);
    enter(app, AppState::Results);
    EXPECT_EQ(cameras(), 0u);  // battle entities go with the match
    {
        // Left from the last match (forget_foreign only runs in a match).
        auto sel = app.world().resource_mut<client::battle::units::Selection>();
        sel->picked = {sim::ids::UnitId{4}, sim::ids::UnitId{5}};
        sel->watched_unit = sim::ids::UnitId{9};
        sel->building = sim::ids::StructureId{2};
        sel->pillars = {1};
    }
    enter(app, AppState::InGame);
    EXPECT_EQ(cameras(), 1u);
    const auto& sel = app.world().resource<client::battle::units::Selection>();
    EXPECT_TRUE(sel.picked.empty());
    EXPECT_EQ(sel.watched_unit, sim::ids::UnitId{9});
    EXPECT_EQ(sel.building, sim::ids::StructureId{2});
    EXPECT_EQ(sel.pillars, (std::set<std::uint64_t>{1}));
}

}  // namespace

namespace {

// The ambient pieces the battle plugin brings: the rainbows' switch off,
// the mist's record reseeded on entering a match, and the pond and rainbow
// systems in the frame.
TEST(BattleWiring, TheMistAndTheRainbowsAreWiredIn) {
    engine::App app;
    battle_app(app);
    ASSERT_TRUE(app.finish());
    EXPECT_FALSE(app.world().resource<client::battle::rainbows::ForceBows>().on);
    EXPECT_EQ(app.world().resource<client::battle::fogbanks::FogSites>().seed, 0u);
    const auto order = app.schedule(engine::Update)->order();
    for (const char* name : {"client::battle::ponds::swim", "client::battle::ponds::float_pads",
                             "client::battle::rainbows::shine", "client::battle::fogbanks::survey",
                             "client::battle::fogbanks::cycle", "client::battle::fogbanks::breathe"})
        EXPECT_NE(std::find(order.begin(), order.end(), name), order.end()) << name;
    app.update();
    enter(app, AppState::InGame);
    EXPECT_EQ(app.world().resource<client::battle::fogbanks::FogSites>().seed, client::battle::fogbanks::battle_seed);
    // No asset-pack battlefield here: the survey waits.
    app.update();
    EXPECT_FALSE(app.world().resource<client::battle::fogbanks::FogSites>().surveyed);
}

}  // namespace
