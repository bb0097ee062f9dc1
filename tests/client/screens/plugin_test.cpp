// The screens plugin in the windowless client: its step table registers
// the systems that exist where the table says, every order whose two ends
// exist holds, the interface camera is spawned once on layer 1 and stays,
// the menu shows its backdrop and logo until it is left, and leaving a
// match always closes the pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client/screens/order.h"
#include "client/screens/pause.h"
#include "client/theme/backdrop/backdrop.h"
#include "render/components.h"
#include "ui/ui.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;

// The tests compare what the plugin declares with what a running client shows. The declared step
// table and order pairs are checked against the system names of the built Update schedule, while
// camera, backdrop, logo and pause menu are checked by entering states and querying the world
// afterwards.
std::vector<std::string> update_order(Client& c) { return c.app.schedule(engine::Update)->order(); }

TEST(ScreensPlugin, TheStepTableNamesEachSystemOnceAndItsOrdersHoldWhereBothEndsExist) {
    std::set<std::string_view> seen;
    // The insert fails on a name already seen, so a system listed in two steps is reported by
    // name; leave_match is the one name allowed to repeat.
    for (const auto& step : client::screens::order::steps())
        for (std::string_view name : step.systems)
            if (name != "client::screens::window::leave_match") EXPECT_TRUE(seen.insert(name).second) << name;

    Client c;
    c.frame();
    const auto order = update_order(c);
    auto at = [&](std::string_view name) { return std::find(order.begin(), order.end(), name); };
    // These systems must be present, because the order loop below skips a pair with a missing end
    // and would pass without comparing anything if the schedule were empty.
    for (std::string_view name : {"client::screens::press", "client::screens::controls::search_fill",
                                  "client::screens::controls::scroll", "client::screens::home::pages",
                                  "client::screens::home::tabs", "client::screens::home::escape",
                                  "client::screens::modes::refresh"})
        EXPECT_NE(at(name), order.end()) << name;
    for (const auto& o : client::screens::order::orders())
        if (at(o.first) != order.end() && at(o.then) != order.end())
            EXPECT_LT(at(o.first), at(o.then)) << o.first << " before " << o.then;
}

TEST(ScreensPlugin, OneInterfaceCameraOnLayerOneThatStaysForTheMatch) {
    Client c;
    // The lambda checks each camera it counts, so both calls verify order and layer as well as
    // number. The mask 1u << 1 is 2: layer 1 and no other.
    auto cameras = [&] {
        std::size_t n = 0;
        for (auto [camera, layers] :
             c.app.world().query<const ui::UiCamera, const render::RenderLayers>().with<ui::IsDefaultUiCamera>()) {
            EXPECT_EQ(camera.order, 1);
            EXPECT_EQ(layers.mask, 1u << 1);
            ++n;
        }
        return n;
    };
    EXPECT_EQ(cameras(), 1u);
    c.enter(AppState::InGame);
    c.frame();
    EXPECT_EQ(cameras(), 1u);
}

TEST(ScreensPlugin, TheMenuShowsTheBackdropAndLogoUntilItIsLeft) {
    Client c;
    // The logo is recognised by its exact text, so a text node reading the same during a match
    // would fail the later check.
    auto logo = [&] {
        for (auto [t] : c.app.world().query<const ui::text::Text>())
            if (t.text == "Varnholt") return true;
        return false;
    };
    auto layers = [&] {
        return c.app.world().query<const ui::MaterialNode<client::theme::backdrop::BackdropMaterial>>().count();
    };
    // No frame is run here first: a newly built Client must already show its menu.
    EXPECT_TRUE(logo());
    EXPECT_EQ(layers(), 1u);
    c.enter(AppState::InGame);
    c.frame();
    EXPECT_FALSE(logo());
    EXPECT_EQ(layers(), 0u);
}

TEST(ScreensPlugin, LeavingAMatchClosesThePauseMenu) {
    using client::screens::pause::GameMenu;
    for (AppState to : {AppState::Results, AppState::Menu}) {
        Client c;
        c.enter(AppState::InGame);
        c.edit<GameMenu>() = GameMenu{true, true};
        // The state change itself must reset both flags; no Resume is pressed and no further frame
        // is run before the check.
        c.enter(to);
        EXPECT_EQ(c.get<GameMenu>(), GameMenu{});
    }
}

}  // namespace
