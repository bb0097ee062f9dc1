// The part constructors: plates take the kind's rim and notch, the text
// styles their faces and settings, and the ornaments ignore the pointer and
// lay out as they should.
#include <gtest/gtest.h>

#include <numbers>

#include "client/theme/parts/parts.h"
#include "theme_helpers.h"

namespace {

using namespace client::theme;
using chisel::Carve;
using theme_testing::sized;
using theme_testing::TempDir;
using theme_testing::ThemeApp;
using ui::Val;

// The folder is declared before the app because members are built in order and destroyed in
// reverse: the app needs its path at construction and is gone before the folder is removed. SetUp
// runs one frame, so each test body starts with an app that has updated once.
struct Parts : ::testing::Test {
    TempDir art;
    ThemeApp t{art.path};
    void SetUp() override { t.frame(); }
};

TEST_F(Parts, PlatesTakeTheKindsRimAndNotchAndKeepEverythingElse) {
    struct Case {
        Carve kind;
        float border, radius;
    };
    // The wanted rim and notch differ for each kind, so a plate that used one fixed pair would
    // fail. The Tile radius of 3.6 is the same 0.45 * 8 that the hero card test spells out.
    for (const Case& c : {Case{Carve::Panel, 3.6f, 4.95f}, Case{Carve::Button, 2.4f, 2.25f}, Case{Carve::Tile, 2.8f, 3.6f}}) {
        ui::Node n = sized(120, 40);
        // No case expects a 9 px rim, so the border check passes only if the plate replaces the
        // caller's border. The padding, margin and flex values must come back unchanged.
        n.border = ui::UiRectVal::all(Val::Px(9));
        n.padding = ui::UiRectVal::axes(Val::Px(5), Val::Px(7));
        n.margin.top = Val::Px(3);
        n.flex_grow = 2;
        const parts::Piece p = parts::plate(t.chisels(), c.kind, n);
        EXPECT_EQ(p.node.border, ui::UiRectVal::all(Val::Px(c.border))) << int(c.kind);
        ASSERT_TRUE(p.radius);
        // This compares one corner with a small float tolerance. The next check requires all four
        // corners to equal that one, so together they cover the whole radius.
        EXPECT_FLOAT_EQ(p.radius->top_left.value, c.radius);
        EXPECT_EQ(*p.radius, ui::BorderRadius::all(p.radius->top_left));
        EXPECT_EQ(p.node.padding, n.padding);
        EXPECT_EQ(p.node.margin, n.margin);
        EXPECT_EQ(p.node.width, n.width);
        EXPECT_EQ(p.node.flex_grow, 2.0f);
        EXPECT_EQ(p.material->handle, t.chisels().get(c.kind));
        EXPECT_FALSE(p.carved) << "a plain plate does not follow the pointer";
    }
    // The HUD panel forces 10 px padding, keeps the rest and catches the pointer.
    ui::Node n = sized(300, 80);
    n.padding = ui::UiRectVal::all(Val::Px(2));
    n.margin.left = Val::Px(12);
    // The caller's 2 px padding must give way to 10 px, while the left margin of 12 px and the
    // width of 300 px survive.
    const parts::Piece hud = parts::hud_panel(t.chisels(), n);
    EXPECT_EQ(hud.node.padding, ui::UiRectVal::all(Val::Px(10)));
    EXPECT_EQ(hud.node.margin, n.margin);
    EXPECT_EQ(hud.node.width, Val::Px(300));
    EXPECT_EQ(hud.node.border, ui::UiRectVal::all(Val::Px(3.2f)));
    EXPECT_EQ(hud.material->handle, t.chisels().get(Carve::HudPanel));
    EXPECT_EQ(hud.interaction, ui::Interaction::none);
    EXPECT_EQ(hud.shadow, parts::drop_shadow());
    // The shadow is kept in a named local because the reference below points into its list and
    // needs an owner that outlives the statement.
    const ui::BoxShadow drop = parts::drop_shadow();
    const ui::ShadowStyle& s = drop.shadows.at(0);
    EXPECT_EQ(s.color, ui::Color::black().with_alpha(0.7f));
    EXPECT_EQ(s.y_offset, Val::Px(8));
    EXPECT_EQ(s.blur, Val::Px(22));
    EXPECT_EQ(parts::panel(t.chisels(), n).shadow, parts::drop_shadow());
}

TEST_F(Parts, ButtonsAreCarvedAndSized) {
    const parts::Piece b = parts::button(t.chisels(), 160, 48);
    EXPECT_TRUE(b.button);
    EXPECT_EQ(b.interaction, ui::Interaction::none);
    // The three kinds stand for rest, hover and pressed, in that order; for a tile the third is
    // TileOn. The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(b.carved, (chisel::Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown}));
    EXPECT_EQ(b.node.width, Val::Px(160));
    EXPECT_EQ(b.node.height, Val::Px(48));
    EXPECT_EQ(b.node.justify_content, ui::JustifyContent::centre);
    EXPECT_EQ(b.node.align_items, ui::AlignItems::centre);
    // With no shrink, a crowded flex row cannot squeeze the button below its 160 px.
    EXPECT_EQ(b.node.flex_shrink, 0.0f);
    EXPECT_EQ(b.material->handle, t.chisels().get(Carve::Button));

    const parts::Piece p = parts::primary(t.chisels(), 240, 56);
    EXPECT_EQ(p.carved, (chisel::Carved{Carve::Primary, Carve::PrimaryHover, Carve::PrimaryDown}));
    // This must be an ASSERT, since the next line reads through the optional shadow.
    ASSERT_TRUE(p.shadow);
    const ui::ShadowStyle& glow = p.shadow->shadows.at(0);
    EXPECT_EQ(glow.color, parts::teal().with_alpha(0.28f));
    EXPECT_EQ(glow.spread, Val::Px(2));
    EXPECT_EQ(glow.blur, Val::Px(18));
    EXPECT_EQ(parts::tile(t.chisels(), sized(10, 10)).carved,
              (chisel::Carved{Carve::Tile, Carve::TileHover, Carve::TileOn}));
}

TEST_F(Parts, TextStylesUseTheirFacesAndCapitalsMapFullUnicode) {
    client::screens::Fonts fonts;
    fonts.small_caps = engine::Handle<ui::text::Font>{};  // present but empty: the default font
    const parts::Piece c = parts::caps("straße élan 42", 18, parts::cream(), fonts);
    // One ß becomes two letters, so 14 characters turn into 15, and É lies outside ASCII. Capitals
    // made byte by byte with ASCII rules would miss both.
    EXPECT_EQ(c.text->text, "STRASSE ÉLAN 42");
    EXPECT_EQ(c.font->size, 18.0f);
    EXPECT_EQ(c.font->weight, 400.0f);
    // Spacing is stored in rem, so it is multiplied by rem_px to compare in pixels. The logo's
    // spacing further down is compared in rem directly.
    EXPECT_FLOAT_EQ(c.font->letter_spacing_rem * ui::text::rem_px, 0.96f);
    EXPECT_EQ(c.font->features, parts::figures());
    EXPECT_EQ(c.colour->color, parts::cream());
    EXPECT_EQ(c.text_shadow->color, ui::Color::black().with_alpha(0.85f));
    EXPECT_EQ(c.text_shadow->offset, (ui::Vec2{0, 1.5f}));

    const parts::Piece p = parts::prose("Ein Fluß", 15, parts::grey(), fonts);
    EXPECT_EQ(p.text->text, "Ein Fluß") << "prose keeps its case";
    EXPECT_FLOAT_EQ(p.font->line_height, 1.32f);
    EXPECT_EQ(p.text_shadow->offset, (ui::Vec2{0, 1}));
    const parts::Piece l = parts::logo("Varnholt", 64, fonts);
    EXPECT_EQ(l.colour->color, parts::pale_gold());
    EXPECT_TRUE(l.font->features.empty());
    EXPECT_FLOAT_EQ(l.font->letter_spacing_rem, 0.02f);
    EXPECT_EQ(l.text_shadow->color.a, 0.92f);
    EXPECT_EQ(l.text_shadow->offset, (ui::Vec2{0, 2.5f}));
    EXPECT_EQ(parts::strong("x", 12, parts::cream(), fonts).font->features, parts::figures());
    // The size is asserted first so that the two index reads below stay in range. The tags are the
    // OpenType features for digits of equal width and for lining digits, which keep changing
    // numbers from shifting sideways.
    ASSERT_EQ(parts::figures().size(), 2u);
    EXPECT_EQ(parts::figures()[0], ui::text::feature("tnum"));
    EXPECT_EQ(parts::figures()[1], ui::text::feature("lnum"));
    EXPECT_FALSE(parts::font(std::nullopt)) << "an absent face is the default font";
}

TEST_F(Parts, OrnamentsLayOutAndIgnoreThePointer) {
    auto& w = t.w;
    ui::Node page = sized(600, 400);
    // In a column each child can take the page's full 600 px of width; in a row the four ornaments
    // would have to share it.
    page.flex_direction = ui::FlexDirection::column;
    const engine::Entity root = w.spawn(page);
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    const client::screens::Fonts fonts;
    const engine::Entity wide = parts::rule(commands, root);
    const engine::Entity fixed = parts::rule(commands, root, 180.0f);
    const engine::Entity heading = parts::title(commands, root, "Settings", 28, fonts);
    const engine::Entity sec = parts::section(commands, root, "Audio", fonts);
    // The calls above return entity ids at once, but their nodes reach the world only when the
    // queue is applied. The frame after it runs the layout, so the order of these two lines
    // matters.
    queue.apply(w);
    t.frame();

    // This reads the laid-out width, so it gives a meaningful answer only after the frame above.
    auto width = [&](engine::Entity e) { return w.get<ui::ComputedNode>(e)->size.x; };
    EXPECT_FLOAT_EQ(width(wide), 600.0f) << "a rule without a width spans its parent";
    EXPECT_FLOAT_EQ(width(fixed), 180.0f);
    // Child 0 is the left half of the line and child 1 the diamond. The count is asserted before
    // the children are indexed.
    ASSERT_EQ(w.children(fixed).size(), 3u);
    const engine::Entity diamond = w.children(fixed)[1];
    // A quarter of pi is 45 degrees, which stands a square on its corner.
    EXPECT_FLOAT_EQ(w.get<ui::UiTransform>(diamond)->rotation, std::numbers::pi_v<float> / 4);
    EXPECT_EQ(w.get<ui::BackgroundColor>(diamond)->color, parts::pale_gold());
    EXPECT_EQ(w.get<ui::BorderColor>(diamond)->color, parts::dark_bronze());
    const auto* left = w.get<ui::BackgroundGradient>(w.children(fixed)[0]);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->gradients.at(0).stops.at(0).color.a, 0.0f) << "the left half fades out to the left";
    EXPECT_EQ(left->gradients.at(0).stops.at(1).color, parts::gold());

    // The title: a caps text over a rule 70 % wide.
    ASSERT_EQ(w.children(heading).size(), 2u);
    EXPECT_EQ(w.get<ui::text::Text>(w.children(heading)[0])->text, "SETTINGS");
    // The heading spans the page, so its rule is 0.7 * 600 = 420 px wide.
    EXPECT_FLOAT_EQ(width(w.children(heading)[1]), 420.0f);
    // The section: a teal diamond, teal capitals at 15 px, a bronze line.
    ASSERT_EQ(w.children(sec).size(), 3u);
    EXPECT_EQ(w.get<ui::BackgroundColor>(w.children(sec)[0])->color, parts::teal());
    EXPECT_EQ(w.get<ui::text::TextFont>(w.children(sec)[1])->size, 15.0f);
    EXPECT_EQ(w.get<ui::text::TextColor>(w.children(sec)[1])->color, parts::teal());

    // Every node they spawned lets the pointer through to what lies below.
    std::vector<engine::Entity> todo{wide, fixed, heading, sec};
    std::size_t seen = 0;
    // The walk goes depth first from the four roots and counts each node it visits. The component
    // is asserted before it is read through.
    while (!todo.empty()) {
        const engine::Entity e = todo.back();
        todo.pop_back();
        ++seen;
        ASSERT_TRUE(w.get<ui::Pickable>(e));
        EXPECT_EQ(*w.get<ui::Pickable>(e), ui::Pickable::ignore);
        for (engine::Entity c : w.children(e)) todo.push_back(c);
    }
    // The sum is 18: four roots, three children for each of the two rules, the title's text and
    // its rule, that rule's three children, and the section's three. The count shows that the walk
    // reached the nested nodes too.
    EXPECT_EQ(seen, 4u + 3 + 3 + 1 + 1 + 3 + 3);
}

TEST_F(Parts, AHeroCardFrameIsATilePlateWithPaddingAndShadow) {
    // The chisels are used through the CardFrame interface, the way card code that knows nothing
    // of the theme can use them.
    const client::screens::cards::CardFrame& frames = t.chisels();
    ui::Node n = sized(320, 400);
    n.padding = ui::UiRectVal::all(Val::Px(20));
    const client::screens::cards::CardRoot root = frames.card(n);
    // The caller's 20 px padding is replaced by 3 px.
    EXPECT_EQ(root.node.padding, ui::UiRectVal::all(Val::Px(3)));
    EXPECT_EQ(root.node.border, ui::UiRectVal::all(Val::Px(2.8f)));
    EXPECT_EQ(root.radius, ui::BorderRadius::all(Val::Px(0.45f * 8)));
    EXPECT_EQ(root.shadow, parts::drop_shadow());
    engine::CommandQueue queue;
    engine::Commands commands(t.w, queue);
    const engine::Entity e = root.spawn(commands).id();
    // The card is only a description until it is spawned and the queue applied; the components can
    // be looked up after that.
    queue.apply(t.w);
    EXPECT_EQ(t.w.get<chisel::ChiselNode>(e)->handle, t.chisels().get(Carve::Tile));
    EXPECT_FALSE(t.w.contains<chisel::Carved>(e));
}

}  // namespace
