// The HUD plugin's wiring: its conditions, the battle chrome that hides on
// the island, the tale closed between matches, the crest layout, and the
// schedule held to every order of the wiring table.
#include "client/hud/plugin.h"

#include <gtest/gtest.h>

#include "client/battle/camera/camera.h"
#include "client/hud/chrome.h"
#include "client/hud/crown/layout.h"
#include "client/hud/hud.h"
#include "client/hud/wiring.h"
#include "client/screens/pause.h"
#include "client/states/app_state.h"
#include "ui/node.h"

namespace {

using client::states::AppState;
namespace hud = client::hud;

// How often each probe system ran. A probe runs once per update if its condition holds, so after a
// single update each count is 0 or 1.
struct Ran {
    int in_game = 0, closed = 0;
};
void count_in_game(engine::ResMut<Ran> ran) { ++ran->in_game; }
void count_closed(engine::ResMut<Ran> ran) { ++ran->closed; }

TEST(HudPlugin, RunConditionsTreatMissingResourcesAsOutOfGameAndClosed) {
    // An empty optional means the resource is never inserted, which is a different case from a
    // resource that holds false. The two conditions are independent: Results with an open menu
    // gives 0 for both.
    const struct {
        std::optional<AppState> state;
        std::optional<bool> menu_open;
        int in_game, closed;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 1}, {AppState::Menu, std::nullopt, 0, 1},
        {AppState::InGame, std::nullopt, 1, 1}, {AppState::InGame, false, 1, 1},
        {AppState::InGame, true, 1, 0},     {AppState::Results, true, 0, 0},
    };
    for (const auto& c : cases) {
        // A new application for each case, so that no state or menu from the case before is left
        // in the world.
        engine::App app;
        if (c.state) app.insert_resource(engine::State<AppState>(*c.state));
        if (c.menu_open) app.insert_resource(client::screens::pause::GameMenu{*c.menu_open, false});
        app.insert_resource(Ran{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(count_in_game).run_if(hud::in_game()));
        app.add_systems(engine::Update, ENGINE_SYSTEM(count_closed).run_if(hud::pause_closed()));
        app.update();
        const Ran& ran = *app.world().get_resource<Ran>();
        // The message prints the case's state as a number, or -1 where it was missing.
        EXPECT_EQ(ran.in_game, c.in_game) << (c.state ? int(*c.state) : -1);
        EXPECT_EQ(ran.closed, c.closed) << (c.menu_open ? int(*c.menu_open) : -1);
    }
}

// Counts the frames in which a chrome node's layout changed.
struct Changes {
    int count = 0;
};
// Adds one for each chrome node written since this system last ran. The filter on BattleChrome
// keeps the plain node out of the count.
void watch(engine::Query<const ui::Node, engine::With<hud::BattleChrome>, engine::Changed<ui::Node>> nodes,
           engine::ResMut<Changes> changes) {
    for ([[maybe_unused]] auto [node] : nodes) ++changes->count;
}

TEST(HudPlugin, IslandChromeWritesOncePerToggleAndShowsWithoutASingleCamera) {
    engine::App app;
    app.insert_resource(Changes{});
    // Chained so that a write by island_chrome is counted in the same frame; the exact counts
    // below rest on this order.
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(hud::island_chrome), ENGINE_SYSTEM(watch)).chain());
    auto& w = app.world();
    const engine::Entity chrome = w.spawn(ui::Node{}, hud::BattleChrome{});
    const engine::Entity plain = w.spawn(ui::Node{});
    const engine::Entity camera = w.spawn(client::battle::camera::RtsCamera{});
    // Looks the node up again on each call, so no pointer is held across an update or a spawn.
    auto display = [&] { return w.get<ui::Node>(chrome)->display; };
    app.update();  // the spawn itself counts as a change
    const int base = w.get_resource<Changes>()->count;

    w.get_mut<client::battle::camera::RtsCamera>(camera)->on_island = true;
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(display(), ui::Display::none);
    // Three frames on the island but one write: the system has to compare before it assigns, or
    // each frame would mark the node as changed and set off layout work again.
    EXPECT_EQ(w.get_resource<Changes>()->count, base + 1);
    EXPECT_EQ(w.get<ui::Node>(plain)->display, ui::Display::flex);

    // A second camera: the chrome shows whatever the island flags say.
    const engine::Entity second = w.spawn(client::battle::camera::RtsCamera{.on_island = true});
    // There are two cameras now, and both say they are on the island. The chrome returns to flex
    // all the same, again with a single write over three frames.
    for (int i = 0; i < 3; ++i) app.update();
    EXPECT_EQ(display(), ui::Display::flex);
    EXPECT_EQ(w.get_resource<Changes>()->count, base + 2);
    // Going from two cameras to none leaves the chrome shown as it was, so the count must stay at
    // base + 2.
    w.despawn(second);
    w.despawn(camera);
    for (int i = 0; i < 2; ++i) app.update();
    EXPECT_EQ(display(), ui::Display::flex);
    EXPECT_EQ(w.get_resource<Changes>()->count, base + 2);
}

TEST(HudPlugin, TaleClosesOnLeavingTheMatchAndTheCrestLayoutIsAlwaysWritten) {
    engine::App app;
    app.init_state<AppState>(AppState::InGame);
    // Values that differ from the plugin's own in every field, so an overwrite can't be missed.
    // The plugin replaces this resource but keeps the DebugOverlay inserted next to it.
    app.insert_resource(hud::crown::CrestLayout{1, 2, 3, 4, 5, 6, 7, 8});
    app.insert_resource(hud::DebugOverlay{true});
    app.add_plugin(hud::HudPlugin{});
    auto& w = app.world();
    // Checked before the first update: the layout is written while the plugin is being added.
    EXPECT_EQ(*w.get_resource<hud::crown::CrestLayout>(), (hud::crown::CrestLayout{36, 43, 34, 4, 650, -6, 1442, 96}));
    EXPECT_TRUE(w.get_resource<hud::DebugOverlay>()->shown);  // kept: inserted only when absent
    EXPECT_EQ(*w.get_resource<hud::ShopOpen>(), hud::ShopOpen{});
    // Lets the application run one frame in the match first. The state set below is then a real
    // departure from InGame, applied during the next update.
    app.update();
    w.get_resource_mut<client::hud::tale::TaleOpen>()->open = true;
    w.get_resource_mut<engine::NextState<AppState>>()->set(AppState::Results);
    app.update();
    EXPECT_FALSE(w.get_resource<client::hud::tale::TaleOpen>()->open);
}

TEST(HudPlugin, EveryRegisteredSystemIsInTheTableAndTheOrdersHold) {
    std::vector<std::string_view> listed;
    for (const auto& row : hud::wiring::rows()) listed.insert(listed.end(), row.systems.begin(), row.systems.end());
    // Goes from the registered systems to the table, so a system added to the plugin without a row
    // fails here by name.
    for (const auto& name : hud::registered_systems())
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    // Both ends of an order must be names from the table, so a misspelt or renamed system is
    // reported rather than leaving an order that ties nothing.
    for (const auto& o : hud::wiring::all_orders()) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), o.first), listed.end()) << o.first;
        EXPECT_NE(std::find(listed.begin(), listed.end(), o.then), listed.end()) << o.then;
    }
}

}  // namespace
