// The tooltip over real framed buttons: the pointer hovers a button through
// the interface's picking, the shared panel shows its tip above a low
// button and below a high one, and hides when the pointer leaves; and the
// menu's stand-in carries the toolkit's icons and a tipped button.
#include <gtest/gtest.h>

#include "client/hud/frame/plugin.h"
#include "client/hud/icon/plugin.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/widgets/plates.h"
#include "client/theme/theme_helpers.h"

namespace {

namespace frame = client::hud::frame;
namespace icon = client::hud::icon;
namespace tooltip = client::hud::tooltip;
namespace widgets = client::hud::widgets;
using client::states::AppState;
using theme_testing::TempDir;
using theme_testing::ThemeApp;

// Runs the tooltip with the frame and icon plugins, so hover state and rectangles come from real
// picking and layout. The sums here take the window to be 800 by 600.
struct Tipped : ::testing::Test {
    TempDir art;
    ThemeApp t{art.path, false};
    engine::Entity panel, low, high;

    Tipped() {
        t.app.add_plugin(frame::FramePlugin{});
        t.app.add_plugin(icon::IconPlugin{});
        t.app.insert_resource(tooltip::TipPreview{});
        t.app.add_systems(engine::Update, ENGINE_SYSTEM(tooltip::show));
        t.frame();
        engine::CommandQueue queue;
        engine::Commands commands(t.w, queue);
        panel = tooltip::spawn(commands, client::theme::chisel::Chisels{}, std::nullopt, AppState::Menu);
        // Spawning through Commands is only queued; the panel has its components once the queue is
        // applied.
        queue.apply(t.w);
        low = button(340, 520, "Low");
        high = button(340, 12, "High");
        // This frame lays the buttons out. Before it their ComputedNode holds no rectangle for
        // hover() to aim at.
        t.frame();
    }
    engine::Entity button(float x, float y, const char* title) {
        widgets::Plate b = widgets::button(t.w.resource<frame::Frames>(), 120, 40);
        b.piece.node.position_type = ui::PositionType::absolute;
        b.piece.node.left = ui::Val::Px(x);
        b.piece.node.top = ui::Val::Px(y);
        const engine::Entity e = b.spawn(t.w);
        t.w.insert(e, tooltip::Tip{title, "", "{gold}12 and {time}", ""});
        return e;
    }
    const ui::Node& panel_node() { return *t.w.get<ui::Node>(panel); }
    ui::Rect rect(engine::Entity e) { return t.w.get<ui::ComputedNode>(e)->rect(); }
    // Works out the expected placement from the laid-out button, so the test compares the panel
    // with place() on the same centre and half height.
    tooltip::Placement placed(engine::Entity e) {
        const ui::ComputedNode& c = *t.w.get<ui::ComputedNode>(e);
        return tooltip::place(c.centre.x, c.centre.y, c.size.y / 2, 800, 600);
    }
    // Puts the cursor on the button's centre and checks that picking saw it. A failed ASSERT here
    // ends the helper, not the calling test.
    void hover(engine::Entity e) {
        const ui::Rect r = rect(e);
        engine::cursor_moved(t.w, std::make_pair((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2));
        t.frame();
        ASSERT_EQ(*t.w.get<ui::Interaction>(e), ui::Interaction::hovered);
    }
};

TEST_F(Tipped, ThePanelStandsAboveALowButtonAndBelowAHighOne) {
    EXPECT_EQ(panel_node().display, ui::Display::none);

    hover(low);
    EXPECT_EQ(panel_node().display, ui::Display::flex);
    const ui::Rect l = rect(low);
    const tooltip::Placement above = placed(low);
    ASSERT_TRUE(above.bottom);
    // The bottom offset counts up from the window's lower edge: a button top at 520 gives 600 -
    // 520 + 10 = 90.
    EXPECT_NEAR(*above.bottom, 600 - l.min.y + 10, 1e-3f) << "10 above the button's top";
    EXPECT_NEAR(above.left, (l.min.x + l.max.x) / 2 - 160, 1e-3f);
    EXPECT_EQ(panel_node().bottom, ui::Val::Px(*above.bottom));
    // The edge not in use goes back to Auto, so a panel that moves from above one button to below
    // another is not pinned by both.
    EXPECT_EQ(panel_node().top, ui::Val::Auto());
    EXPECT_EQ(panel_node().left, ui::Val::Px(above.left));
    EXPECT_EQ(t.w.get<frame::FrameNode>(low)->handle, t.w.resource<frame::Frames>().get(frame::Look::ButtonHover));

    hover(high);
    const ui::Rect h = rect(high);
    ASSERT_LT(h.min.y, 0.3f * 600);
    const tooltip::Placement below = placed(high);
    ASSERT_TRUE(below.top);
    // With the button from 12 to 52 the floor of 80 wins over its lower edge, and the panel's top
    // is 80 + 10 = 90.
    EXPECT_NEAR(*below.top, std::max(h.max.y, 80.0f) + 10, 1e-3f) << "below, at least 90 from the top";
    EXPECT_GE(*below.top, 90.0f);
    EXPECT_EQ(panel_node().top, ui::Val::Px(*below.top));
    EXPECT_EQ(panel_node().bottom, ui::Val::Auto());

    // A point left of both buttons, which start at 340, so neither is hovered.
    engine::cursor_moved(t.w, std::make_pair(20.0f, 300.0f));
    t.frame();
    EXPECT_EQ(panel_node().display, ui::Display::none);
    // The panel is already hidden after one frame; a second one passes before the button's normal
    // look is checked.
    t.frame();
    EXPECT_EQ(t.w.get<frame::FrameNode>(high)->handle, t.w.resource<frame::Frames>().get(frame::Look::Button));
}

}  // namespace
