// The chiselled plates: the style table in linear light, the shader's
// limits and outline, and the systems that keep every node on the material
// of the look it wants, writing only on real changes.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "client/theme/chisel/chisels.h"
#include "client/theme/chisel/shape.h"
#include "client/theme/parts/parts.h"
#include "logging/logging.h"
#include "theme_helpers.h"

namespace {

using namespace client::theme;
using chisel::Carve;
using chisel::Float4;
using theme_testing::TempDir;
using theme_testing::ThemeApp;

// Table colours are written in sRGB and the styles hold linear light. Alpha is a coverage, not a
// colour, and passes through unconverted.
Float4 lin(float r, float g, float b, float a) {
    return {ui::srgb_to_linear(r), ui::srgb_to_linear(g), ui::srgb_to_linear(b), a};
}

// Names the component that differs, since one failed case could come from any of seven vectors.
void expect_float4(const Float4& got, const Float4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " [" << i << "]";
}

TEST(ChiselStyle, KindsAreTheTableInLinearLightWithAlphaKept) {
    // Carries just the colour; its alpha of 0 is not used, as each case below puts its own alpha
    // beside the three channels.
    const Float4 teal = lin(0.04f, 0.78f, 0.73f, 0);
    struct Case {
        Carve kind;
        Float4 face_top, metal, accent, glow, shape, detail, light;
    };
    // A sample of the kinds with different surfaces. Values that are not colours, such as shape,
    // detail and light, are expected exactly as written, without conversion.
    const std::vector<Case> cases{
        {Carve::Panel, lin(0.05f, 0.11f, 0.14f, 0.97f), lin(0.78f, 0.67f, 0.43f, 1), {teal[0], teal[1], teal[2], 0.32f},
         {0, 0, 0, 0}, {3.6f, 11, 0, -1}, {2, 0.035f, 2, 0.2f}, {0.1f, 0.55f, 0, 0}},
        {Carve::ButtonHover, lin(0.075f, 0.16f, 0.19f, 0.98f), lin(0.95f, 0.83f, 0.52f, 1),
         {teal[0], teal[1], teal[2], 0.3f}, {teal[0], teal[1], teal[2], 0.12f}, {2.4f, 5, 0, 1}, {2, 0.03f, 0, 0},
         {0.55f, 0.25f, 0, 0}},
        {Carve::Well, lin(0.006f, 0.016f, 0.026f, 0.94f), lin(0.47f, 0.35f, 0.16f, 1), {teal[0], teal[1], teal[2], 0},
         {0, 0, 0, 0}, {1.4f, 4, 0, -1}, {2, 0.025f, 0, 0}, {0, 0.85f, 0, 1}},
        {Carve::PrimaryHover, lin(0.06f, 0.42f, 0.46f, 0.99f), lin(0.95f, 0.83f, 0.52f, 1),
         {teal[0], teal[1], teal[2], 0.8f}, {teal[0], teal[1], teal[2], 0.3f}, {2.8f, 7, 0, 1}, {2, 0.02f, 0, 1},
         {0.45f, 0.25f, 1, 0}},
        {Carve::Badge, lin(0.03f, 0.07f, 0.09f, 0.97f), lin(0.78f, 0.67f, 0.43f, 1), {teal[0], teal[1], teal[2], 0},
         {0, 0, 0, 0}, {1.2f, 3, 0, 1}, {2, 0, 0, 0}, {0.3f, 0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        const chisel::ChiselStyle s = chisel::style(c.kind);
        const std::string what = "kind " + std::to_string(int(c.kind));
        expect_float4(s.face_top, c.face_top, what + " face_top");
        expect_float4(s.metal, c.metal, what + " metal");
        expect_float4(s.accent, c.accent, what + " accent");
        expect_float4(s.glow, c.glow, what + " glow");
        expect_float4(s.shape, c.shape, what + " shape");
        expect_float4(s.detail, c.detail, what + " detail");
        expect_float4(s.light, c.light, what + " light");
        // The helpers must agree with the style, because layout code and shader would otherwise
        // use different borders: for Panel they give 3.6 and 11.
        EXPECT_EQ(chisel::rim(c.kind), c.shape[0]);
        EXPECT_EQ(chisel::chamfer(c.kind), c.shape[1]);
    }
    // The record is the eight vectors in field order.
    const chisel::ChiselMaterial m{chisel::style(Carve::Tile)};
    const auto record = m.record();
    // The order is what the shader reads by position, so moving a field in the style changes the
    // picture even though everything still compiles.
    ASSERT_EQ(record.size(), 8u);
    EXPECT_EQ(record[0], m.style.face_top);
    EXPECT_EQ(record[5], m.style.shape);
    EXPECT_EQ(record[7], m.style.light);
    for (Carve k : chisel::all_carves()) EXPECT_EQ(chisel::style(k).shape[2], 0.0f) << "no kind draws a hairline";
}

TEST(ChiselShape, SmallPlatesLimitRimAndNotchAndNothingShowsBeyondTheOutline) {
    chisel::ChiselStyle panel = chisel::style(Carve::Panel);
    // The first detail value is the window scale. The table starts it at 2, so it is set to 1 here
    // to make physical and logical sizes equal.
    panel.detail[0] = 1;
    const chisel::Frame small = chisel::frame(panel, {200, 10});
    // At a height of 10 the rim is held to 2 and the notch to 4, where the style asks for 3.6 and
    // 11. The 400 by 300 plate below is large enough to get both in full.
    EXPECT_FLOAT_EQ(small.rim, 2.0f);
    EXPECT_FLOAT_EQ(small.notch, 4.0f);
    const chisel::Frame large = chisel::frame(panel, {400, 300});
    EXPECT_FLOAT_EQ(large.rim, 3.6f);
    EXPECT_FLOAT_EQ(large.notch, 11.0f);
    // A scale below 1 counts as 1; a scale of 2 halves the logical size.
    panel.detail[0] = 0.25f;
    EXPECT_FLOAT_EQ(chisel::frame(panel, {200, 10}).scale, 1.0f);
    panel.detail[0] = 2;
    // 400 by 20 physical pixels at scale 2 are 200 by 10 logical ones, so the rim meets the same
    // limit of 2 as the small plate above.
    const chisel::Frame dense = chisel::frame(panel, {400, 20});
    EXPECT_FLOAT_EQ(dense.size.y, 10.0f);
    EXPECT_FLOAT_EQ(dense.rim, 2.0f);
    EXPECT_FLOAT_EQ(dense.aa, 0.35f);

    // The corners are bitten out: the very corner is transparent, the
    // middle of an edge and the centre are covered.
    const chisel::Frame f = large;
    // Positions run from 0 to 1 across the plate, with the corner at the origin, so pixel
    // distances have to be divided by the size first.
    EXPECT_EQ(chisel::coverage(f, {0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(chisel::coverage(f, {1.0f, 1.0f}), 0.0f);
    EXPECT_FLOAT_EQ(chisel::coverage(f, {0.5f, 0.5f}), 1.0f);
    EXPECT_GT(chisel::coverage(f, {0.5f, 0.5f / 300}), 0.5f) << "half a pixel inside the top edge";
    // Beyond the antialiasing width outside the outline: nothing.
    const float beyond = (f.aa + 0.01f) / f.size.x;
    EXPECT_EQ(chisel::coverage(f, {1.0f + beyond, 0.5f}), 0.0f);
    EXPECT_GT(chisel::coverage(f, {1.0f + 0.5f * f.aa / f.size.x, 0.5f}), 0.0f) << "inside the width it fades";
    // A point on the notch's circle, 45 degrees in from the corner.
    const float r = f.notch / std::sqrt(2.0f);
    EXPECT_NEAR(chisel::notched({f.half.x - r, f.half.y - r}, f.half, f.notch), 0.0f, 1e-4f);
}

// An app with the theme, and counters that tell whether the chisel systems wrote anything. `art`
// must stay declared before `t`, which is constructed from its path.
struct Plates : ::testing::Test {
    TempDir art;
    ThemeApp t{art.path};
    // Works on a copy, so the caller's piece keeps its own placement. The absolute position makes
    // the node's place in the window known, which the cursor coordinates in the tests rely on.
    engine::Entity spawn(const parts::Piece& p, float x, float y) {
        parts::Piece placed = p;
        placed.node.position_type = ui::PositionType::absolute;
        placed.node.left = ui::Val::Px(x);
        placed.node.top = ui::Val::Px(y);
        return placed.spawn(t.w);
    }
    // The entity must carry a `ChiselNode`; the pointer is not checked.
    engine::AssetId shown(engine::Entity e) { return t.w.get<chisel::ChiselNode>(e)->handle.id(); }
    engine::AssetId kind(Carve k) { return t.chisels().get(k).id(); }
    // Modification notices of the chisel materials, read after every frame.
    std::uint64_t cursor = 0;
    std::size_t writes = 0;
    // Use this in place of `t.frame()` when counting writes. Messages are kept for a limited time,
    // so they are read after each frame, and the cursor first jumps to the oldest one still held.
    void frame() {
        t.frame();
        const auto& msgs = t.w.resource<engine::Messages<engine::AssetEvent<chisel::ChiselMaterial>>>();
        for (cursor = std::max(cursor, msgs.oldest()); cursor < msgs.next_sequence(); ++cursor)
            if (msgs.at(cursor).kind == engine::AssetEventKind::modified) ++writes;
    }
    // Returns the count and sets it back to 0, so each check covers just the frames since the last
    // call.
    std::size_t take_writes() { return std::exchange(writes, 0); }
    // The tick of the last write to the entity's `ChiselNode`. Two equal ticks mean that nothing
    // wrote to it in between, which comparing handles could not show.
    std::uint64_t changed(engine::Entity e) {
        auto* s = t.w.find_storage<chisel::ChiselNode>();
        return s->changed_tick(s->slot(e.index));
    }
};

TEST_F(Plates, ASelectedTabKeepsItsLookWhenHoveredAndShowsPressedWhenPressed) {
    // The handles are made in the first frame, and `carved` and `button` below look theirs up in
    // them.
    t.frame();
    ASSERT_EQ(t.chisels().handles.size(), chisel::carve_count);
    const engine::Entity tab =
        spawn(parts::carved(t.chisels(), {Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown}, theme_testing::sized(120, 40)),
              100, 100);
    t.frame();
    EXPECT_EQ(shown(tab), kind(Carve::ButtonOn));
    const std::uint64_t rest_tick = changed(tab);

    // The tab covers 100 to 220 across and 100 to 140 down, so the cursor is inside it.
    engine::cursor_moved(t.w, std::make_pair(150.0f, 120.0f));
    t.frame();
    // Without this check the unchanged tick below could also mean that the hover was never
    // noticed.
    ASSERT_EQ(*t.w.get<ui::Interaction>(tab), ui::Interaction::hovered);
    EXPECT_EQ(shown(tab), kind(Carve::ButtonOn));
    // Rest and hover look are the same kind here, so the wanted handle equals the shown one and
    // the node must be left alone.
    EXPECT_EQ(changed(tab), rest_tick) << "hovering a (7, 7, 6) tab writes nothing";

    engine::mouse_button_event(t.w, engine::MouseButton::Left, true);
    t.frame();
    ASSERT_EQ(*t.w.get<ui::Interaction>(tab), ui::Interaction::pressed);
    EXPECT_EQ(shown(tab), kind(Carve::ButtonDown));

    // A plain button follows hover and release.
    const engine::Entity plain = spawn(parts::button(t.chisels(), 100, 40), 400, 100);
    engine::mouse_button_event(t.w, engine::MouseButton::Left, false);
    // Inside the plain button, which starts at 400, and outside the tab, which ends at 220, so one
    // move tests both.
    engine::cursor_moved(t.w, std::make_pair(450.0f, 120.0f));
    t.frame();
    t.frame();
    EXPECT_EQ(shown(plain), kind(Carve::ButtonHover));
    EXPECT_EQ(shown(tab), kind(Carve::ButtonOn)) << "released and left";
    engine::cursor_moved(t.w, std::make_pair(700.0f, 500.0f));
    t.frame();
    EXPECT_EQ(shown(plain), kind(Carve::Button));
}

TEST_F(Plates, ANodeWithoutInteractionShowsItsRestLookAndFollowsARewrite) {
    t.frame();
    parts::Piece row = parts::plate(t.chisels(), Carve::Row, theme_testing::sized(200, 30));
    row.carved = chisel::Carved{Carve::Row, Carve::RowHover, Carve::RowOn};
    // The first frame has to replace this handle, which proves that the look comes from `Carved`
    // and not from what the piece was spawned with.
    row.material = chisel::ChiselNode{t.chisels().get(Carve::Sheet)};  // wrong on purpose
    const engine::Entity e = spawn(row, 10, 10);
    // The cursor lies within the row, but the entity has no `Interaction` to record that, so
    // `RowHover` must not appear.
    engine::cursor_moved(t.w, std::make_pair(50.0f, 20.0f));
    t.frame();
    EXPECT_FALSE(t.w.contains<ui::Interaction>(e));
    EXPECT_EQ(shown(e), kind(Carve::Row)) << "the rest look, hovered or not";
    const std::uint64_t tick = changed(e);
    t.frame();
    EXPECT_EQ(changed(e), tick) << "an unchanged frame writes nothing";

    // Inserting over an existing component replaces it, and the next frame has to follow the new
    // rest look.
    t.w.insert(e, chisel::Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn});
    t.frame();
    EXPECT_EQ(shown(e), kind(Carve::RowOn));
    // Rewritten with the same value: the handle is left alone.
    const std::uint64_t after = changed(e);
    // The insert counts as a change of `Carved` although the value is equal. The system therefore
    // has to compare handles before it writes, or the node's tick would move.
    t.w.insert(e, chisel::Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn});
    t.frame();
    EXPECT_EQ(changed(e), after);
}

TEST_F(Plates, AScaleChangeRewritesAllTwentyFourOnceAndNothingAfter) {
    frame();
    // Drops the writes of the first frame, where the materials take on the window's scale, so the
    // later counts start from 0.
    take_writes();
    const auto& store = t.w.resource<engine::Assets<chisel::ChiselMaterial>>();
    for (Carve k : chisel::all_carves()) EXPECT_EQ(store.get(t.chisels().get(k))->style.detail[0], 1.0f) << int(k);
    frame();
    frame();
    EXPECT_EQ(take_writes(), 0u) << "the same scale writes nothing";

    t.set_scale(1.5f);
    frame();
    // One write for each kind in the single frame after the change; the two frames that follow
    // must add none.
    EXPECT_EQ(take_writes(), chisel::carve_count);
    for (Carve k : chisel::all_carves()) EXPECT_EQ(store.get(t.chisels().get(k))->style.detail[0], 1.5f);
    frame();
    frame();
    EXPECT_EQ(take_writes(), 0u);

    // At 0.5 one step of a float is below the f32 epsilon.
    t.set_scale(0.5f);
    frame();
    EXPECT_EQ(take_writes(), chisel::carve_count);
    // Floats from 0.5 up to 1 are about 6e-8 apart, while the epsilon is about 1.2e-7, so this
    // step is smaller than the difference that counts as a change.
    t.set_scale(std::nextafter(0.5f, 1.0f));
    frame();
    frame();
    EXPECT_EQ(take_writes(), 0u) << "below the f32 epsilon";

    // Two primary windows: nothing is written.
    render::Window second;
    // With two primary windows there is no single scale to follow, so the materials keep what they
    // have.
    t.w.spawn(second, render::PrimaryWindow{});
    // A change from 0.5 to 3 would rewrite every kind if there were one primary window.
    t.set_scale(3);
    frame();
    frame();
    EXPECT_EQ(take_writes(), 0u);
}

TEST(ChiselPrepare, WithoutItsStoreItLogsAndEveryPlateCarriesTheDefaultHandle) {
    TempDir art;
    ThemeApp t(art.path, false);
    // The theme's build, but the chisel store taken away before finish.
    t.app.add_plugin(ThemePlugin{});
    // Has to come after the plugin is added, which puts the store in place, and before the first
    // frame, which needs it to prepare the plates.
    t.w.remove_resource<engine::Assets<chisel::ChiselMaterial>>();
    logging::Capture log;
    t.frame();
    const auto errors = log.at(logging::Level::error, "client::theme");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.rfind("could not prepare the chiselled frames: ", 0), 0u) << errors[0].message;
    // The rest of the message comes from the failure itself; it must at least name the type that
    // is missing.
    EXPECT_NE(errors[0].message.find("ChiselMaterial"), std::string::npos) << errors[0].message;
    EXPECT_TRUE(t.chisels().handles.empty());
    const parts::Piece p = parts::panel(t.chisels(), theme_testing::sized(100, 100));
    // The piece still has a material component, but its handle is empty. Builders therefore have
    // to cope with a missing kind instead of indexing into the empty list.
    EXPECT_FALSE(p.material->handle) << "the default handle";
    const engine::Entity e = p.spawn(t.w);
    t.frame();
    // The computed node shows that layout still ran over the plate in a frame after the failure.
    EXPECT_TRUE(t.w.contains<ui::ComputedNode>(e)) << "the interface runs on";
}

}  // namespace
