// The HUD frames: the look table in linear light, the shader's measuring
// and outline, the systems that keep every framed node on the look it
// wants (writing only on real changes), the pixel scale, the preparation's
// failure and the framed widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "client/hud/frame/frames.h"
#include "client/hud/frame/plugin.h"
#include "client/hud/frame/shape.h"
#include "client/hud/widgets/plates.h"
#include "client/theme/theme_helpers.h"
#include "logging/logging.h"

namespace {

namespace frame = client::hud::frame;
namespace widgets = client::hud::widgets;
using frame::Float4;
using frame::Look;
using theme_testing::TempDir;
using theme_testing::ThemeApp;

// The tables below are written as sRGB colours. Red, green and blue are converted to linear light,
// while alpha is coverage rather than light and passes through as it is.
Float4 lin(float r, float g, float b, float a) {
    return {ui::srgb_to_linear(r), ui::srgb_to_linear(g), ui::srgb_to_linear(b), a};
}

// Compares component by component with a tolerance of 1e-6, which absorbs float rounding in the
// sRGB conversion. The checks are non-fatal, so one run reports every component that is off, with
// the field's name and index.
void expect_float4(const Float4& got, const Float4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " [" << i << "]";
}

// Seven looks are compared in full against literal values, then rules that span the looks are
// checked over the whole set, and last the order in which a material packs its vectors.
TEST(FrameStyle, LooksAreTheTableInLinearLightWithAlphaKept) {
    const Float4 none{0, 0, 0, 0};
    auto cyan = [](float a) { return lin(0.04f, 0.78f, 0.73f, a); };
    // Rows are filled by position, so these fields must stay in the order the table writes them.
    // It is the same order the material's record uses at the end of the test.
    struct Case {
        Look look;
        Float4 fill_top, fill_bottom, edge, line, glow, shape, surface, accent, detail, crystal;
    };
    // Each row expects 2 as the first component of detail, which is the slot for the pixel scale.
    // That is the value style() hands out; in a running app the plugin replaces it with the
    // window's scale, as the scale test further down shows.
    const std::vector<Case> cases{
        {Look::Panel, lin(0.055f, 0.12f, 0.165f, 0.985f), lin(0.012f, 0.04f, 0.07f, 0.995f),
         lin(0.78f, 0.67f, 0.43f, 1), cyan(0.22f), none, {1.6f, 5, 10, 0}, {0.025f, 0.6f, 0.38f, 0}, cyan(0.4f),
         {2, 0.55f, 4, 0.55f}, {0.4f, 0, 120, 0}},
        {Look::WellLit, lin(0.03f, 0.07f, 0.1f, 0.97f), lin(0.01f, 0.025f, 0.045f, 0.98f),
         lin(0.95f, 0.83f, 0.52f, 1), none, cyan(0.22f), {1.5f, 0, 6, 0}, {0.02f, 0.2f, 0.35f, 0}, cyan(0.4f),
         {2, -0.4f, 0, 0.2f}, none},
        {Look::ButtonDown, lin(0.02f, 0.07f, 0.1f, 0.98f), lin(0.01f, 0.05f, 0.08f, 0.98f),
         lin(0.95f, 0.83f, 0.52f, 1), none, cyan(0.2f), {1.3f, 0, 7, 0}, {0.02f, 0.6f, 0.25f, 0}, cyan(0.25f),
         {2, -0.5f, 0, 0.3f}, none},
        {Look::PrimaryHover, lin(0.07f, 0.46f, 0.5f, 0.98f), lin(0.01f, 0.11f, 0.15f, 0.99f),
         lin(0.95f, 0.83f, 0.52f, 1), cyan(0.8f), cyan(0.3f), {1.6f, 3.5f, 11, 0}, {0.02f, 0.95f, 0.22f, 0},
         cyan(0.8f), {2, 1.2f, 0, 0.35f}, {0.35f, 0, 60, 0}},
        {Look::TileHover, lin(0.055f, 0.12f, 0.165f, 0.985f), lin(0.012f, 0.04f, 0.07f, 0.995f),
         lin(0.95f, 0.83f, 0.52f, 1), cyan(0.7f), cyan(0.26f), {1.5f, 5, 12, 0}, {0.025f, 0.6f, 0.38f, 0},
         cyan(0.9f), {2, 0.6f, 0, 0.5f}, {0.45f, 0, 110, 0}},
        {Look::Row, lin(0.008f, 0.02f, 0.032f, 0.95f), lin(0.012f, 0.03f, 0.045f, 0.96f),
         lin(0.24f, 0.19f, 0.08f, 1), none, none, {1, 0, 8, 0}, {0.02f, 0, 0.55f, 0}, none, {2, -0.6f, 0, 0.2f},
         none},
        {Look::Tag, lin(0.02f, 0.05f, 0.08f, 0.97f), lin(0, 0.02f, 0.035f, 0.98f), lin(0.78f, 0.67f, 0.43f, 1), none,
         none, {0.9f, 0, 4, 0}, {0, 0.3f, 0.2f, 0}, none, {2, 0.3f, 0, 0}, none},
    };
    for (const Case& c : cases) {
        const frame::FrameStyle s = frame::style(c.look);
        const std::string what = "look " + std::to_string(int(c.look));
        expect_float4(s.fill_top, c.fill_top, what + " fill_top");
        expect_float4(s.fill_bottom, c.fill_bottom, what + " fill_bottom");
        expect_float4(s.edge, c.edge, what + " edge");
        expect_float4(s.line, c.line, what + " line");
        expect_float4(s.glow, c.glow, what + " glow");
        expect_float4(s.shape, c.shape, what + " shape");
        expect_float4(s.surface, c.surface, what + " surface");
        expect_float4(s.accent, c.accent, what + " accent");
        expect_float4(s.detail, c.detail, what + " detail");
        expect_float4(s.crystal, c.crystal, what + " crystal");
        EXPECT_EQ(frame::radius(c.look), c.shape[2]) << what;
    }
    // The radius of every look is its shape.z; only Panel and Pane carry a
    // jewel; Row and Well draw no hairline and are pressed in.
    const float radii[] = {10, 14, 6, 6, 7, 7, 7, 11, 11, 12, 12, 12, 8, 8, 4};
    // The radii are indexed by the look's number, so they must follow the order of the enum: 10
    // for Panel, then 14 for Pane. A look added there needs its radius added here, or the index
    // runs past the end of the array.
    for (Look l : frame::all_looks()) {
        const frame::FrameStyle s = frame::style(l);
        EXPECT_EQ(frame::radius(l), radii[int(l)]) << int(l);
        // Comparing two truth values checks both directions at once: Panel and Pane must have a
        // positive jewel size, and every other look must not.
        EXPECT_EQ(s.detail[2] > 0, l == Look::Panel || l == Look::Pane) << int(l);
        EXPECT_EQ(s.surface[3], 0.0f);
    }
    for (Look l : {Look::Row, Look::Well}) {
        EXPECT_EQ(frame::style(l).shape[1], 0.0f);
        EXPECT_LT(frame::style(l).detail[1], 0.0f);
    }
    // The record is the ten vectors in field order.
    const frame::FrameMaterial m{frame::style(Look::Pane)};
    // The size and four of the ten positions are checked, the first and last among them, so a
    // vector left out or added shows up as a wrong count or a shifted entry.
    const auto record = m.record();
    ASSERT_EQ(record.size(), 10u);
    EXPECT_EQ(record[0], m.style.fill_top);
    EXPECT_EQ(record[4], m.style.glow);
    EXPECT_EQ(record[8], m.style.detail);
    EXPECT_EQ(record[9], m.style.crystal);
}

// Sizes go into measure() in physical pixels and come out in logical ones, divided by the scale
// held in detail[0]. The test sets that slot itself before each group of checks, because style()
// leaves it at 2.
TEST(FrameShape, SmallNodesRoundToPillsAndScalesBelowOneMeasureAsOne) {
    frame::FrameStyle button = frame::style(Look::Button);
    button.detail[0] = 1;
    // The radius is the look's own 7, capped at half the shorter side. At 120 x 40 the cap is 20
    // and 7 stands; at 120 x 10 it is 5, and at 8 x 8 it is 4.
    EXPECT_FLOAT_EQ(frame::measure(button, {120, 40}).radius, 7.0f);
    EXPECT_FLOAT_EQ(frame::measure(button, {120, 10}).radius, 5.0f) << "a pill";
    EXPECT_FLOAT_EQ(frame::measure(button, {8, 8}).radius, 4.0f) << "a circle";
    // A scale below 1 counts as 1; a scale of 2 halves the logical size.
    button.detail[0] = 0.75f;
    const frame::Measure low = frame::measure(button, {120, 40});
    EXPECT_FLOAT_EQ(low.scale, 1.0f);
    EXPECT_FLOAT_EQ(low.size.x, 120.0f);
    // The softening width is three quarters of a physical pixel expressed in logical units, 0.75 /
    // scale: 0.75 at scale 1 and 0.375 at scale 2, so the edge looks equally soft on either
    // display.
    EXPECT_FLOAT_EQ(low.aa, 0.75f);
    button.detail[0] = 2;
    const frame::Measure dense = frame::measure(button, {120, 40});
    EXPECT_FLOAT_EQ(dense.size.y, 20.0f);
    EXPECT_FLOAT_EQ(dense.aa, 0.375f);

    // The rounded corner is cut away; the middle of an edge is covered.
    button.detail[0] = 1;
    // Back at scale 1, logical and physical pixels agree and half is {60, 20}, which keeps the
    // numbers below easy to follow.
    const frame::Measure m = frame::measure(button, {120, 40});
    // coverage() takes a position as a fraction of the node, with {0, 0} at the top left corner
    // and {1, 1} at the bottom right. distance(), used further down, takes logical pixels from the
    // node's centre.
    EXPECT_EQ(frame::coverage(m, {0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(frame::coverage(m, {0.5f, 0.5f}), 1.0f);
    EXPECT_GT(frame::coverage(m, {0.5f, 0.5f / 40}), 0.5f) << "half a pixel inside the top edge";
    // The point lies 0.76 px beyond the right edge, just past the softening width of 0.75, so
    // coverage must have reached exactly zero there.
    EXPECT_EQ(frame::coverage(m, {1 + (m.aa + 0.01f) / 120, 0.5f}), 0.0f);
    // A point on the corner's circle, 45 degrees round.
    const float r = m.radius * (1 - 1 / std::sqrt(2.0f));
    // With a radius of 7, r is about 2.05, which puts the point near {57.95, 17.95}. Distance is
    // zero on the outline, positive outside it and negative inside.
    EXPECT_NEAR(frame::distance(m, {m.half.x - r, m.half.y - r}), 0.0f, 1e-4f);
    // A slant narrows the bottom edge by that much on each side.
    frame::Measure slanted = m;
    // The radius is cleared so that the slanted side meets the bottom edge in a sharp corner at
    // {50, 20}; a rounded corner would move the outline away from that point.
    slanted.radius = 0;
    slanted.slant = 10;
    EXPECT_NEAR(frame::distance(slanted, {m.half.x - 10, m.half.y}), 0.0f, 1e-4f);
    // Just above the bottom edge the slanted side stands about 50 px from the centre, so a point
    // at 55 is outside although the unslanted node would contain it. Near the top the side is
    // still at about 59.9, so 59.5 is inside.
    EXPECT_GT(frame::distance(slanted, {m.half.x - 5, m.half.y - 0.1f}), 0.0f) << "outside the slanted side";
    EXPECT_LT(frame::distance(slanted, {m.half.x - 0.5f, -m.half.y + 0.5f}), 0.0f) << "the top keeps its width";
}

// An app with the frame plugin and helpers to place framed nodes and watch what gets written. The
// art folder is declared before the app because the app is built from its path. Each test runs one
// frame before it spawns anything, since the frames are prepared in the first frame and the
// widgets take their handles from them.
struct Framing : ::testing::Test {
    TempDir art;
    ThemeApp t{art.path, false};
    Framing() { t.app.add_plugin(frame::FramePlugin{}); }

    const frame::Frames& frames() { return t.w.resource<frame::Frames>(); }
    // Works on a copy of the plate and places it absolutely, so its rectangle is known and the
    // tests can aim the pointer at it by plain window coordinates.
    engine::Entity spawn(const widgets::Plate& p, float x, float y) {
        widgets::Plate placed = p;
        placed.piece.node.position_type = ui::PositionType::absolute;
        placed.piece.node.left = ui::Val::Px(x);
        placed.piece.node.top = ui::Val::Px(y);
        return placed.spawn(t.w);
    }
    // Looks are compared by material id: a node shows a look when its handle is the very one the
    // frames table holds for that look.
    engine::AssetId shown(engine::Entity e) { return t.w.get<frame::FrameNode>(e)->handle.id(); }
    engine::AssetId look(Look l) { return frames().get(l).id(); }
    // The tick at which the node's FrameNode was last written. It tells a rewrite with an equal
    // handle from no write at all, which comparing handles could not. The entity must carry a
    // FrameNode.
    std::uint64_t changed(engine::Entity e) {
        auto* s = t.w.find_storage<frame::FrameNode>();
        return s->changed_tick(s->slot(e.index));
    }
    // Modification notices of the frame materials, read after every frame.
    std::uint64_t cursor = 0;
    std::size_t writes = 0;
    // Runs one frame, then counts the modified notices that arrived since the last call. Tests
    // step through this rather than t.frame(), so notices are counted before they can be dropped
    // from the queue. The cursor is a running sequence number; if older messages are already gone
    // it jumps ahead to the oldest one left.
    void frame() {
        t.frame();
        const auto& msgs = t.w.resource<engine::Messages<engine::AssetEvent<frame::FrameMaterial>>>();
        for (cursor = std::max(cursor, msgs.oldest()); cursor < msgs.next_sequence(); ++cursor)
            if (msgs.at(cursor).kind == engine::AssetEventKind::modified) ++writes;
    }
    // Returns the count and sets it back to zero, so each call covers just the frames run since
    // the one before.
    std::size_t take_writes() { return std::exchange(writes, 0); }
};

// Takes one button through idle, hovered, pressed and hovered again, then swaps its looks under a
// resting pointer.
TEST_F(Framing, AButtonFollowsHoverAndPressAndARewriteWhileHovered) {
    frame();
    // Checked first because an empty table gives out the default handle, and comparisons between
    // default handles would pass without proving anything.
    ASSERT_EQ(frames().handles.size(), frame::look_count);
    const engine::Entity button = spawn(widgets::button(frames(), 120, 40), 100, 100);
    frame();
    EXPECT_EQ(shown(button), look(Look::Button));
    const std::uint64_t rest = changed(button);
    frame();
    EXPECT_EQ(changed(button), rest) << "an unchanged frame writes nothing";

    // The button covers 100 to 220 across and 100 to 140 down, so this is its centre.
    engine::cursor_moved(t.w, std::make_pair(160.0f, 120.0f));
    frame();
    // The interaction is asserted before the look, so a failure in pointer handling stops the test
    // here and is not mistaken for a wrong frame.
    ASSERT_EQ(*t.w.get<ui::Interaction>(button), ui::Interaction::hovered);
    EXPECT_EQ(shown(button), look(Look::ButtonHover));
    engine::mouse_button_event(t.w, engine::MouseButton::Left, true);
    frame();
    ASSERT_EQ(*t.w.get<ui::Interaction>(button), ui::Interaction::pressed);
    EXPECT_EQ(shown(button), look(Look::ButtonDown));
    engine::mouse_button_event(t.w, engine::MouseButton::Left, false);
    frame();
    // The pointer has not moved, so letting go returns to the hovered look and not to the idle
    // one.
    EXPECT_EQ(shown(button), look(Look::ButtonHover));

    // New looks while hovered: the new hovered look at once.
    t.w.insert(button, frame::Framed{Look::Tile, Look::TileHover, Look::ButtonDown});
    frame();
    // The interaction stays hovered through this frame, so a system that reacted to interaction
    // changes alone would miss the swap; a change of Framed has to count too.
    EXPECT_EQ(shown(button), look(Look::TileHover));
    // The same looks written again leave the handle alone.
    const std::uint64_t after = changed(button);
    // Inserting replaces the component even when its value is equal. The unchanged tick shows that
    // the wanted handle is compared with the present one before anything is written.
    t.w.insert(button, frame::Framed{Look::Tile, Look::TileHover, Look::ButtonDown});
    frame();
    EXPECT_EQ(changed(button), after);
    engine::cursor_moved(t.w, std::make_pair(600.0f, 500.0f));
    frame();
    // The pointer is now well outside the button, and the idle look comes from the new set, Tile
    // and not Button.
    EXPECT_EQ(shown(button), look(Look::Tile));
}

TEST_F(Framing, ANodeWithoutInteractionShowsItsIdleLook) {
    frame();
    // Sheet is none of the looks in Framed below, so seeing Row afterwards proves that the system
    // corrected the node.
    widgets::Plate row = widgets::framed(frames(), Look::Sheet, theme_testing::sized(200, 30));  // wrong on purpose
    row.framed = frame::Framed{Look::Row, Look::Tag, Look::Tag};
    const engine::Entity e = spawn(row, 10, 10);
    // The row covers 10 to 210 across and 10 to 40 down, so the pointer is over it. Tag fills both
    // the hovered and the pressed slot and would show if either were chosen.
    engine::cursor_moved(t.w, std::make_pair(50.0f, 20.0f));
    frame();
    EXPECT_FALSE(t.w.contains<ui::Interaction>(e));
    EXPECT_EQ(shown(e), look(Look::Row)) << "the idle look, under the pointer or not";
    t.w.insert(e, frame::Framed{Look::Well, Look::Tag, Look::Tag});
    frame();
    EXPECT_EQ(shown(e), look(Look::Well));
}

// The pixel scale lives in the materials, not in the nodes, so a change costs one write for each
// look however many nodes are on screen.
TEST_F(Framing, AScaleChangeRewritesAllFifteenOnceAndBelowOneIsDrawnAsOne) {
    frame();
    // Throws away what was counted during the first frame, when the materials are set up, so that
    // later counts hold scale changes alone.
    take_writes();
    const auto& store = t.w.resource<engine::Assets<frame::FrameMaterial>>();
    for (Look l : frame::all_looks()) EXPECT_EQ(store.get(frames().get(l))->style.detail[0], 1.0f) << int(l);
    frame();
    frame();
    EXPECT_EQ(take_writes(), 0u) << "the same scale writes nothing";

    // Each scale differs from the one before, starting from 1, so each step has to cause a full
    // set of writes. The two extra frames then show that the writes do not repeat.
    for (float scale : {1.5f, 2.0f, 0.75f}) {
        t.set_scale(scale);
        frame();
        EXPECT_EQ(take_writes(), frame::look_count) << scale;
        frame();
        frame();
        EXPECT_EQ(take_writes(), 0u) << scale;
        for (Look l : frame::all_looks()) EXPECT_EQ(store.get(frames().get(l))->style.detail[0], scale);
    }
    // 0.75 is kept in the record, and the shader measures with 1.
    const frame::FrameMaterial* panel = store.get(frames().get(Look::Panel));
    EXPECT_FLOAT_EQ(frame::measure(panel->style, {300, 200}).scale, 1.0f);

    // The scale override wins over the system's; two windows write nothing.
    t.w.get_mut<render::Window>(t.window)->scale_factor_override = 1.25f;
    frame();
    EXPECT_EQ(take_writes(), frame::look_count);
    // Reads through the pointer taken above, so it relies on the store changing a material in
    // place and not moving it.
    EXPECT_EQ(panel->style.detail[0], 1.25f);
    // With two primary windows there is no single scale to follow. The first window now asks for 3
    // in place of 1.25, so a system still following it would write all the looks again.
    t.w.spawn(render::Window{}, render::PrimaryWindow{});
    t.set_scale(3);
    t.w.get_mut<render::Window>(t.window)->scale_factor_override.reset();
    frame();
    EXPECT_EQ(take_writes(), 0u);
}

// The frames are a decoration the interface can do without: a failed preparation is logged, the
// table stays empty and widgets can still be built from it.
TEST(FramePrepare, WithoutItsStoreItLogsAndEveryFramedNodeCarriesTheDefaultHandle) {
    TempDir art;
    ThemeApp t(art.path, false);
    t.app.add_plugin(frame::FramePlugin{});
    // The store has to go after the plugin is added and before the first frame, which is when the
    // frames are prepared.
    t.w.remove_resource<engine::Assets<frame::FrameMaterial>>();
    // Capturing starts before the frame runs, or the message would be missed.
    logging::Capture log;
    t.frame();
    const auto errors = log.at(logging::Level::error, "client::hud::frame");
    ASSERT_EQ(errors.size(), 1u);
    // rfind from position 0 tests for a prefix. The rest of the message is left open except that
    // it must name the missing type.
    EXPECT_EQ(errors[0].message.rfind("could not prepare the interface frames: ", 0), 0u) << errors[0].message;
    EXPECT_NE(errors[0].message.find("FrameMaterial"), std::string::npos) << errors[0].message;
    const auto& frames = t.w.resource<frame::Frames>();
    EXPECT_TRUE(frames.handles.empty());
    const widgets::Plate p = widgets::panel(frames, theme_testing::sized(100, 100));
    EXPECT_FALSE(p.material.handle) << "the default handle";
    const engine::Entity e = p.spawn(t.w);
    t.frame();
    EXPECT_TRUE(t.w.contains<ui::ComputedNode>(e)) << "the interface runs on";
}

// Checks what the widget builders return, without an app or a window. The table of frames is
// filled by hand, and each look gets its own material, so comparing handles tells which look a
// builder chose.
TEST(FramedWidgets, BordersRadiiPaddingShadowsAndLooks) {
    frame::Frames frames;
    engine::Assets<frame::FrameMaterial> store;
    for (Look l : frame::all_looks()) frames.handles.emplace(l, store.add(frame::FrameMaterial{frame::style(l)}));
    ui::Node given = theme_testing::sized(200, 100);
    // The padding of 2 differs from the frame's border of 4 and from the panel's forced 10, so it
    // is clear which value ended up in the node.
    given.padding = ui::UiRectVal::all(ui::Val::Px(2));
    given.row_gap = ui::Val::Px(6);
    const ui::UiRectVal four = ui::UiRectVal::all(ui::Val::Px(4));

    const widgets::Plate row = widgets::framed(frames, Look::Row, given);
    EXPECT_EQ(row.piece.node.border, four);
    EXPECT_EQ(row.piece.node.padding, given.padding);
    EXPECT_EQ(row.piece.node.row_gap, given.row_gap) << "every other field as given";
    EXPECT_EQ(row.piece.radius, ui::BorderRadius::all(ui::Val::Px(8)));
    EXPECT_EQ(row.material.handle, frames.get(Look::Row));
    EXPECT_FALSE(row.piece.shadow);
    // A plain framed plate carries no set of looks, so nothing swaps its frame when the pointer
    // passes over it.
    EXPECT_FALSE(row.framed);

    const widgets::Plate pane = widgets::pane(frames, given);
    EXPECT_EQ(pane.piece.node.padding, given.padding) << "a pane keeps the caller's padding";
    EXPECT_EQ(pane.piece.radius, ui::BorderRadius::all(ui::Val::Px(14)));
    EXPECT_EQ(pane.piece.shadow, widgets::shadow());
    const widgets::Plate panel = widgets::panel(frames, given);
    EXPECT_EQ(panel.piece.node.padding, ui::UiRectVal::all(ui::Val::Px(10))) << "a panel forces its padding";
    EXPECT_EQ(panel.piece.node.border, four);
    EXPECT_EQ(panel.material.handle, frames.get(Look::Panel));

    const widgets::Plate button = widgets::button(frames, 120, 40);
    EXPECT_EQ(button.piece.node, widgets::button_node(120, 40));
    EXPECT_EQ(button.piece.radius, ui::BorderRadius::all(ui::Val::Px(7)));
    EXPECT_TRUE(button.piece.button);
    EXPECT_EQ(button.piece.interaction, ui::Interaction::none);
    // The order is idle, hovered, pressed.
    EXPECT_EQ(button.framed, (frame::Framed{Look::Button, Look::ButtonHover, Look::ButtonDown}));

    const widgets::Plate primary = widgets::primary(frames, 240, 56);
    EXPECT_EQ(primary.piece.node.border, four);
    EXPECT_EQ(primary.piece.node.margin, ui::Node{}.margin);
    EXPECT_EQ(primary.piece.node.justify_content, ui::JustifyContent::centre);
    // The primary button uses its hovered look for the pressed state as well.
    EXPECT_EQ(primary.framed, (frame::Framed{Look::Primary, Look::PrimaryHover, Look::PrimaryHover}));
    ASSERT_TRUE(primary.piece.shadow);
    ASSERT_EQ(primary.piece.shadow->shadows.size(), 1u);
    EXPECT_EQ(primary.piece.shadow->shadows[0].spread, ui::Val::Px(2));
    EXPECT_EQ(primary.piece.shadow->shadows[0].blur, ui::Val::Px(14));
    EXPECT_NEAR(primary.piece.shadow->shadows[0].color.a, 0.3f, 1e-6f);

    // A hero card: the Card look with the panel shadow, 0.6 at 5 px down, blur 14.
    const client::screens::cards::CardFrame& maker = frames;
    // The card is built through the CardFrame interface that Frames implements, so this also
    // covers the path of a caller that knows nothing else about the frames.
    const client::screens::cards::CardRoot card = maker.card(theme_testing::sized(210, 262.5f));
    EXPECT_EQ(card.node.border, four);
    EXPECT_EQ(card.node.width, ui::Val::Px(210));
    EXPECT_EQ(card.radius, ui::BorderRadius::all(ui::Val::Px(12)));
    ASSERT_EQ(card.shadow.shadows.size(), 1u);
    const ui::ShadowStyle& s = card.shadow.shadows[0];
    EXPECT_NEAR(s.color.a, 0.6f, 1e-6f);
    EXPECT_EQ(s.x_offset, ui::Val::Px(0));
    EXPECT_EQ(s.y_offset, ui::Val::Px(5));
    EXPECT_EQ(s.spread, ui::Val::Px(0));
    EXPECT_EQ(s.blur, ui::Val::Px(14));
    engine::World w;
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    const engine::Entity root = card.spawn(commands).id();
    // Commands are deferred: the id is known at once, but the entity has no components until the
    // queue is applied, so the checks have to come after this.
    queue.apply(w);
    ASSERT_TRUE(w.contains<frame::FrameNode>(root));
    EXPECT_EQ(w.get<frame::FrameNode>(root)->handle, frames.get(Look::Card));
    EXPECT_FALSE(w.contains<frame::Framed>(root)) << "a card does not follow the pointer";
}

}  // namespace
