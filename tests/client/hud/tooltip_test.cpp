// The shared tooltip: where it goes, which tip wins, the texts and body it
// shows, and that a steady hover writes nothing.
#include "client/hud/tooltip/tooltip.h"

#include <gtest/gtest.h>

#include "ui/text/text.h"

namespace {

namespace tooltip = client::hud::tooltip;
using tooltip::Placement;
using tooltip::Tip;

// A node centred at 800 puts the panel's left at 800 - 160 = 640. For centre 600 and half height
// 20 the node's top is 580, so bottom is 900 - 580 + 10 = 330. For centre 250 the node ends at 270
// and the panel starts at 280. At the right edge 1600 - 160 = 1440 is cut to 1600 - 328 = 1272.
TEST(Tooltip, PlacementAboveBelowAndClampedToTheWindow) {
    const struct {
        float cx, cy, half, w, h;
        Placement placed;
    } cases[] = {
        // Near the top: below the node, at least 90 from the top.
        {800, 20, 10, 1600, 900, {640, 90, std::nullopt}},
        {800, 250, 20, 1600, 900, {640, 280, std::nullopt}},
        // Lower down: 10 above the node's top.
        {800, 600, 20, 1600, 900, {640, std::nullopt, 900 - 580 + 10}},
        // The far left and right clamp to 8 and w - 328.
        {0, 600, 20, 1600, 900, {8, std::nullopt, 330}},
        {1600, 600, 20, 1600, 900, {1272, std::nullopt, 330}},
        // Narrower than 336: always 8.
        {300, 600, 20, 300, 900, {8, std::nullopt, 330}},
        // No window: left 8, height 0, so every node goes above.
        {500, 100, 10, 0, 0, {8, std::nullopt, -80}},
    };
    for (const auto& c : cases) EXPECT_EQ(tooltip::place(c.cx, c.cy, c.half, c.w, c.h), c.placed) << c.cx << "," << c.cy;
}

// Runs the tooltip system without layout or picking: the tests write node positions and
// interactions by hand, so the expected numbers follow directly from them.
struct Rig {
    engine::App app;
    engine::Entity panel;
    Rig() {
        auto& w = app.world();
        app.insert_resource(tooltip::TipPreview{});
        app.insert_resource(client::hud::icon::Icons{});
        app.insert_resource(engine::Assets<client::hud::icon::IconMaterial>{});
        // The 1600 by 900 window is the size the placement sums below start from.
        w.spawn(render::Window{1600, 900}, render::PrimaryWindow{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(tooltip::show));
        client::theme::chisel::Chisels chisels;
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        panel = tooltip::spawn(commands, chisels, std::nullopt, client::states::AppState::InGame);
        queue.apply(w);
    }
    // Spawns a node with a tip, centred at x 800 and 40 high. With y 600 its top is 580 and its
    // lower edge 620.
    engine::Entity tipped(Tip tip, float y, ui::Interaction interaction = ui::Interaction::none) {
        ui::ComputedNode c;
        c.centre = {800, y};
        c.size = {100, 40};
        return app.world().spawn(ui::Node{}, c, interaction, std::move(tip));
    }
    const ui::Node& panel_node() { return *app.world().get<ui::Node>(panel); }
    // A missing text returns "?", so the comparison fails with a readable value instead of a
    // crash.
    std::string text(tooltip::TipText kind) {
        for (auto [k, t] : app.world().query<const tooltip::TipText, const ui::text::Text>())
            if (k == kind) return t.text;
        return "?";
    }
    engine::Entity body() {
        for (auto [e, b] : app.world().query<engine::Entity, const tooltip::TipBody>()) return e;
        return {};
    }
};

TEST(Tooltip, TheFirstActiveTipWithATitleShowsAndBlankBodyLinesAreSkipped) {
    Rig rig;
    auto& w = rig.app.world();
    rig.app.update();
    EXPECT_EQ(rig.panel_node().display, ui::Display::none);

    // Three nodes are hovered at once. The first has no title and is passed over, so the second
    // wins, and the third loses by coming later.
    rig.tipped(Tip{"", "ignored", "", ""}, 600, ui::Interaction::hovered);
    // Between the two real lines stand a carriage return, an empty line and one of spaces; none of
    // them may become a child of the body.
    rig.tipped(Tip{"Footman", "Infantry", "Sturdy {armor} 3\r\n\n   \nCheap {gold} 50", "Q"}, 600,
               ui::Interaction::hovered);
    rig.tipped(Tip{"Second", "", "", ""}, 600, ui::Interaction::hovered);
    rig.app.update();
    EXPECT_EQ(rig.panel_node().display, ui::Display::flex);
    EXPECT_EQ(rig.panel_node().bottom, ui::Val::Px(900 - 580 + 10));
    EXPECT_EQ(rig.text(tooltip::TipText::title), "Footman");
    EXPECT_EQ(rig.text(tooltip::TipText::subtitle), "Infantry");
    EXPECT_EQ(rig.text(tooltip::TipText::hint), "Q");
    EXPECT_EQ(w.children(rig.body()).size(), 2u);  // two lines, the blank ones skipped
    EXPECT_EQ(w.get<ui::Node>(rig.body())->display, ui::Display::flex);
}

TEST(Tooltip, APreviewShowsWithoutHoverAndAnEmptyTitleNever) {
    Rig rig;
    auto& w = rig.app.world();
    const engine::Entity still = rig.tipped(Tip{"Preview", "", "", ""}, 100);
    const engine::Entity untitled = rig.tipped(Tip{"", "sub", "body", "hint"}, 100);
    // The preview points at an entity with a subtitle, body and hint but no title, which still
    // keeps the panel hidden.
    w.get_resource_mut<tooltip::TipPreview>()->entity = untitled;
    rig.app.update();
    EXPECT_EQ(rig.panel_node().display, ui::Display::none);
    w.get_resource_mut<tooltip::TipPreview>()->entity = still;
    rig.app.update();
    EXPECT_EQ(rig.panel_node().display, ui::Display::flex);
    // The node is centred at 100 with half height 20, so it ends at 120 and the panel starts 10
    // below, at 130.
    EXPECT_EQ(rig.panel_node().top, ui::Val::Px(90 + 40));
    EXPECT_EQ(rig.text(tooltip::TipText::title), "Preview");
    // An empty body hides the body node itself while the panel stays up.
    EXPECT_EQ(w.get<ui::Node>(rig.body())->display, ui::Display::none);
}

struct Seen {
    int panel = 0, texts = 0, body_children = 0;
};
// Changed matches components written since this system last ran, even if the value stayed the
// same. The counts add up over updates, so a test must zero them before the stretch it measures.
void count(engine::Query<const ui::Node, engine::With<tooltip::TipPanel>, engine::Changed<ui::Node>> panels,
           engine::Query<const ui::text::Text, engine::Changed<ui::text::Text>> texts,
           engine::Query<const tooltip::TipBody, engine::Changed<tooltip::TipBody>> bodies, engine::ResMut<Seen> seen) {
    for ([[maybe_unused]] auto [n] : panels) ++seen->panel;
    for ([[maybe_unused]] auto [t] : texts) ++seen->texts;
    for ([[maybe_unused]] auto [b] : bodies) ++seen->body_children;
}

TEST(Tooltip, ASteadyHoverAndTheSameBodyWriteNothing) {
    Rig rig;
    auto& w = rig.app.world();
    rig.app.insert_resource(Seen{});
    // Running after show lets the counter see an update's writes in that same update.
    rig.app.add_systems(engine::Update, ENGINE_SYSTEM(count).after(ENGINE_SYSTEM(tooltip::show)));
    const engine::Entity a = rig.tipped(Tip{"A", "", "same {gold} body", ""}, 600, ui::Interaction::hovered);
    const engine::Entity b = rig.tipped(Tip{"B", "", "same {gold} body", ""}, 600);
    rig.app.update();
    rig.app.update();
    // Copies the entities, because the list of children may be different by the time it is
    // compared.
    const auto first_lines = std::vector<engine::Entity>(w.children(rig.body()).begin(), w.children(rig.body()).end());
    // The first updates fill the panel and are expected to write; counting starts once the hover
    // is steady.
    w.get_resource_mut<Seen>()->panel = w.get_resource_mut<Seen>()->texts = 0;
    w.get_resource_mut<Seen>()->body_children = 0;
    for (int i = 0; i < 3; ++i) rig.app.update();
    EXPECT_EQ(w.get_resource<Seen>()->panel, 0);
    EXPECT_EQ(w.get_resource<Seen>()->texts, 0);
    EXPECT_EQ(w.get_resource<Seen>()->body_children, 0);
    // Another tip with the same body: the title changes, the body's lines stay.
    *w.get_mut<ui::Interaction>(a) = ui::Interaction::none;
    *w.get_mut<ui::Interaction>(b) = ui::Interaction::hovered;
    rig.app.update();
    EXPECT_EQ(rig.text(tooltip::TipText::title), "B");
    const auto lines = std::vector<engine::Entity>(w.children(rig.body()).begin(), w.children(rig.body()).end());
    // Compares entities, not texts: lines rebuilt with the same words would be new entities and
    // fail here.
    EXPECT_EQ(lines, first_lines);
    EXPECT_EQ(w.get_resource<Seen>()->body_children, 0);
}

}  // namespace
