// Every interface text gets its outline in the frame it appears, so the
// draw list of that frame already holds the eight copies beneath it.
#include "client/hud/outline.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "ui/ui.h"

namespace {

using client::hud::outline::TextOutline;

// Update runs this system every frame, so the Local flag limits it to one label. The spawn goes
// through Commands, which means the entity appears partway through the frame and the outline has
// to be added after that point.
void spawn_label(engine::Commands commands, engine::Local<bool> done) {
    if (*done) return;
    *done = true;
    ui::Node n;
    n.width = ui::Val::Px(200);
    n.height = ui::Val::Px(30);
    commands.spawn(n, ui::text::Text{"Gold 120"}, ui::text::TextFont{.size = 18});
}

TEST(TextOutlines, ATextSpawnedInUpdateIsOutlinedInThatFramesDrawList) {
    engine::App app;
    app.add_plugin(ui::UiPlugin{});
    app.add_plugin(client::hud::outline::OutlinePlugin{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(spawn_label));
    auto& w = app.world();
    w.spawn(ui::UiCamera{}, ui::IsDefaultUiCamera{});
    // A text that brings its own outline keeps it.
    ui::Node n;
    n.width = ui::Val::Px(100);
    n.height = ui::Val::Px(30);
    // Both colour and width differ from the default outline, so an overwrite would show in the
    // comparison below.
    const TextOutline own{ui::Color::linear(1, 0, 0), 3};
    const engine::Entity kept = w.spawn(n, ui::text::Text{"own"}, own);

    // There is a single update on purpose: an outline that came one frame late would fail the
    // checks that follow.
    app.update();
    engine::Entity label;
    // The label was spawned inside a system, so its entity is found by its text.
    for (auto [e, t] : w.query<engine::Entity, const ui::text::Text>())
        if (t.text == "Gold 120") label = e;
    ASSERT_FALSE(label.is_null());
    const TextOutline* outline = w.get<TextOutline>(label);
    ASSERT_TRUE(outline);
    EXPECT_EQ(*outline, client::hud::outline::every_text_outline());
    EXPECT_EQ(outline->color, ui::Color::srgb(0.01f, 0.02f, 0.03f, 0.9f));
    EXPECT_FLOAT_EQ(outline->width, 1.2f);
    EXPECT_EQ(*w.get<TextOutline>(kept), own);

    std::size_t copies = 0, glyphs = 0;
    for (const ui::DrawItem& it : w.resource<ui::DrawList>().items) {
        // The other text puts its own items in the draw list, and they must not enter the counts.
        if (it.node != label) continue;
        if (it.kind == ui::DrawKind::outline) ++copies;
        if (it.kind == ui::DrawKind::glyph) ++glyphs;
    }
    // Without this check an empty draw list would pass the next line, since 0 equals 8 * 0.
    EXPECT_GT(glyphs, 0u);
    EXPECT_EQ(copies, 8 * glyphs) << "eight copies of every glyph, in the frame the text appeared";
}

}  // namespace
