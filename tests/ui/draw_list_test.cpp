/*
 * Runs small UI trees for a frame and reads back the DrawList resource: which items a node emits,
 * in what order, and with which rectangles, colours and radii. DrawApp adds the default UI camera
 * that drawing depends on, and items_of picks out one node's items. Materials take a second path
 * through MaterialRecords, whose take_uploads hands over what changed and empties the queue, so a
 * test drains it before checking the next frame. The last test calls the resolving functions for
 * gradients and radii directly.
 */
#include "ui_helpers.h"

#include <cfloat>

namespace ui {
namespace {

using engine::Entity;
using testing::sized;
using testing::UiApp;

struct DrawApp : UiApp {
    explicit DrawApp(float scale = 1) : UiApp(scale) {
        w.spawn(UiCamera{}, IsDefaultUiCamera{});
    }
    const DrawList& list() const { return w.resource<DrawList>(); }
    // The pointers lead into the DrawList's items, so they are to be read before the next frame(),
    // which may rebuild the list.
    std::vector<const DrawItem*> items_of(Entity e) const {
        std::vector<const DrawItem*> out;
        for (const auto& it : list().items)
            if (it.node == e) out.push_back(&it);
        return out;
    }
    Entity label(std::string s, Color color, float x = 0) {
        Node n;
        n.position_type = PositionType::absolute;
        n.left = Val::Px(x);
        return w.spawn(n, text::Text{std::move(s)}, text::TextColor{color}, text::TextOutline{Color::srgb(0.01f, 0.02f, 0.03f, 0.9f), 1.2f});
    }
};

TEST(UiDrawList, OneNodeDrawsItsPartsInPaintersOrder) {
    DrawApp u;
    Node n = sized(120, 40);
    n.border = UiRectVal::all(Val::Px(2));
    // An angle of half pi runs the gradient line across the node, so its length below is the
    // node's full width of 120, border included.
    LinearGradient g{3.14159265f / 2, {{Color::white(), Val::Percent(0), 0.5f}, {Color::black(), Val::Percent(100), 0.5f}}};
    Entity e = u.node(n, BackgroundColor{Color::srgb(0.5f, 0.5f, 0.5f)}, BorderColor{Color::white()},
                      BorderRadius::circle(), BoxShadow{{ShadowStyle{Color::black().with_alpha(0.7f), Val::Px(0), Val::Px(8), Val::Px(0), Val::Px(22)}}},
                      BackgroundGradient{{g}}, ImageNode{42, Color::white()});
    u.w.insert(e, text::Text{"Hi"});
    u.w.insert(e, text::TextShadow{Color::black(), {0, 1.5f}});
    u.w.insert(e, text::TextOutline{Color::black(), 1.2f});
    u.frame();
    auto items = u.items_of(e);
    std::vector<DrawKind> runs;
    std::map<DrawKind, int> counts;
    for (const DrawItem* it : items) {
        // A kind is added when it differs from the one before, so two glyphs in a row leave one
        // entry, while a kind drawn in two separate places would show up twice and fail the
        // comparison.
        if (runs.empty() || runs.back() != it->kind) runs.push_back(it->kind);
        ++counts[it->kind];
    }
    EXPECT_EQ(runs, (std::vector<DrawKind>{DrawKind::box_shadow, DrawKind::background, DrawKind::gradient, DrawKind::border,
                                           DrawKind::image, DrawKind::text_shadow, DrawKind::outline, DrawKind::glyph}));
    EXPECT_EQ(counts[DrawKind::glyph], 2);
    EXPECT_EQ(counts[DrawKind::text_shadow], 2);
    // Eight copies for each of the two letters, one per outline direction.
    EXPECT_EQ(counts[DrawKind::outline], 16);
    const DrawItem& shadow = *items[0];
    // The rectangle carries the 8 px offset and is not widened by the blur, which travels
    // separately.
    EXPECT_EQ(shadow.rect.min.y, 8);
    EXPECT_EQ(shadow.blur, 22);
    // The largest finite radius makes a circle: half the shorter side.
    EXPECT_EQ(items[1]->radii, (Corners{20, 20, 20, 20}));
    EXPECT_EQ(items[3]->border, (Sides{2, 2, 2, 2}));
    EXPECT_EQ(items[4]->image, 42u);
    const GradientDraw& gd = u.list().gradients.at(items[2]->gradient);
    EXPECT_EQ(gd.length, 120);
    EXPECT_EQ(gd.stops.size(), 2u);
    EXPECT_EQ(sample_gradient(gd.stops, 0.5f, GradientSpace::linear_rgb).r, 0.5f);
    // Colours given as sRGB are kept linear.
    EXPECT_NEAR(items[1]->color.r, 0.214f, 0.001f);

    std::uint64_t version = u.list().version;
    u.frame();
    EXPECT_EQ(u.list().version, version) << "an unchanged frame keeps the list";
}

TEST(UiDrawList, OutlinesFollowTheTextAlphaAndTheScale) {
    DrawApp u(2);
    Entity half = u.label("A", Color::white().with_alpha(0.5f));
    Entity faint = u.label("A", Color::white().with_alpha(0.01f), 200);
    u.frame();
    auto items = u.items_of(half);
    ASSERT_EQ(items.size(), 9u);
    const DrawItem* glyph = items.back();
    ASSERT_EQ(glyph->kind, DrawKind::glyph);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(items[k]->kind, DrawKind::outline);
        // The outline's own 0.9 is multiplied by the text's alpha twice: 0.9 × 0.5 × 0.5 = 0.225.
        // For the label at 0.01 that would leave 0.00009, and its outline is dropped while the
        // glyph stays.
        EXPECT_NEAR(items[k]->color.a, 0.225f, 1e-6f);
        // The outline is 1.2 logical px wide, which at scale 2 shifts a copy by 2.4 physical px.
        EXPECT_NEAR(items[k]->rect.min.x - glyph->rect.min.x, 2.4f * outline_directions[k].x, 1e-4f);
        EXPECT_NEAR(items[k]->rect.min.y - glyph->rect.min.y, 2.4f * outline_directions[k].y, 1e-4f);
        EXPECT_EQ(items[k]->uv, glyph->uv);
    }
    auto faint_items = u.items_of(faint);
    ASSERT_EQ(faint_items.size(), 1u);
    EXPECT_EQ(faint_items[0]->kind, DrawKind::glyph);
}

TEST(UiDrawList, HiddenZeroSizedAndClippedAwayNodesEmitNothing) {
    DrawApp u;
    BackgroundColor red{Color::linear(1, 0, 0)};
    Entity shown = u.node(sized(50, 50), red);
    Entity hidden = u.node(sized(50, 50), red, Visibility::hidden);
    Entity zero = u.node(sized(0, 50), red);
    Node clip = sized(100, 100);
    clip.overflow = Overflow::clip();
    Entity clipper = u.node(clip);
    Node away = sized(20, 20);
    away.position_type = PositionType::absolute;
    // Starts 50 px past the right edge of the 100 px wide clipping parent, so no part of it is
    // left to draw.
    away.left = Val::Px(150);
    Entity outside = u.node(away, clipper, red);
    Entity inside_hidden = u.node(sized(10, 10), hidden, red);
    u.frame();
    EXPECT_EQ(u.items_of(shown).size(), 1u);
    for (Entity e : {hidden, zero, outside, inside_hidden}) EXPECT_TRUE(u.items_of(e).empty());

    // No UI camera, nothing at all.
    UiApp bare;
    bare.node(sized(50, 50), red);
    bare.frame();
    EXPECT_TRUE(bare.w.resource<DrawList>().items.empty());
}

struct TestMaterial {
    Float4 colour{1, 0, 0, 1};
    std::vector<Float4> record() const { return {colour, {0.5f, 0, 0, 0}}; }
    engine::AssetId texture() const { return 0; }
};

TEST(UiDrawList, MaterialsDrawFromTheirHandleAndUploadOncePerChange) {
    DrawApp u;
    add_ui_material<TestMaterial>(u.app);
    auto handle = u.w.resource_mut<engine::Assets<TestMaterial>>()->add(TestMaterial{});
    Entity plain = u.node(sized(50, 50), MaterialNode<TestMaterial>{});
    Entity shown = u.node(sized(50, 50), MaterialNode<TestMaterial>{handle});
    u.frame();
    EXPECT_TRUE(u.items_of(plain).empty()) << "the default handle draws nothing";
    auto items = u.items_of(shown);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->kind, DrawKind::material);
    EXPECT_EQ(items[0]->material.id, handle.id());

    auto& records = u.w.resource_mut<MaterialRecords>().get();
    // Draining the queue here gives the check after the next, idle frame its meaning: a record
    // left over would be mistaken for a new upload.
    auto up = records.take_uploads();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].record.record.size(), 2u);
    u.frame();
    EXPECT_TRUE(u.w.resource_mut<MaterialRecords>()->take_uploads().empty());
    // Two writes in one frame: one upload.
    u.w.resource_mut<engine::Assets<TestMaterial>>()->get_mut(handle)->colour = {0, 1, 0, 1};
    u.w.resource_mut<engine::Assets<TestMaterial>>()->get_mut(handle)->colour = {0, 0, 1, 1};
    u.frame();
    up = u.w.resource_mut<MaterialRecords>()->take_uploads();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].record.record[0], (Float4{0, 0, 1, 1}));
    u.frame();
    EXPECT_TRUE(u.w.resource_mut<MaterialRecords>()->take_uploads().empty());
}

TEST(UiDrawList, ARecordEqualToTheLastHandedOverIsNotHandedOverAgain) {
    MaterialRecords records;
    const MaterialRef m{1, 7};
    const MaterialRecord a{{{1, 0, 0, 1}}, 0}, b{{{0, 1, 0, 1}}, 0};
    // The steps share one MaterialRecords and run in order, so a step depends on what the earlier
    // ones handed over. In the fourth, b was handed over just before, yet writing a and then b
    // gives one upload of b: passing through another value counts as a change.
    const struct {
        std::vector<MaterialRecord> writes;
        bool remove_first;
        std::size_t uploads;
    } steps[] = {
        {{a}, false, 1},     // new
        {{a, a}, false, 0},  // unchanged
        {{b}, false, 1},     // changed
        {{a, b}, false, 1},  // changed and back within a frame: the last one
        {{b}, false, 0},
        {{b}, true, 1},      // gone and set again
        {{MaterialRecord{{{0, 1, 0, 1}}, 3}}, false, 1},  // another texture
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Removing forgets the last record handed over, so setting the same b again counts as new.
        if (steps[i].remove_first) records.remove(m);
        for (const auto& r : steps[i].writes) records.set(m, r);
        const auto up = records.take_uploads();
        ASSERT_EQ(up.size(), steps[i].uploads) << "step " << i;
        if (!up.empty()) EXPECT_EQ(up[0].record, steps[i].writes.back()) << "step " << i;
    }
}

TEST(UiDrawList, GradientStopsAndCornerRadiiResolve) {
    // On a line of 100 px the first Auto stop goes to 0, Px(50) to 0.5, and the Auto between them
    // halfway, to 0.25. The 20 % stop would lie at 0.2 and is pushed up to 0.5.
    std::vector<ColorStop> stops = {{Color::white(), Val::Auto()}, {Color::black(), Val::Auto()}, {Color::white(), Val::Px(50)},
                                    {Color::black(), Val::Percent(20)}};
    auto r = resolve_stops(stops, 100, 1);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].position, 0);
    EXPECT_EQ(r[1].position, 0.25f);
    EXPECT_EQ(r[2].position, 0.5f);
    EXPECT_EQ(r[3].position, 0.5f) << "a stop never lies before the one ahead";
    EXPECT_TRUE(resolve_stops({stops[0]}, 100, 1).empty());
    EXPECT_NEAR(gradient_line_length(3.14159265f, {80, 30}), 30, 1e-4f);
    // 0.1 lies between white at 0 and black at 0.25, so the sample must fall strictly between the
    // two.
    Color a = sample_gradient(r, 0.1f, GradientSpace::oklab);
    EXPECT_GT(a.r, 0);
    EXPECT_LT(a.r, 1);
    // At scale 1.5 the 10 px become 15, the negative radius becomes 0, and both 50 % and FLT_MAX
    // end at 20, half the shorter side of 40.
    BorderRadius br{Val::Px(10), Val::Percent(50), Val::Px(-3), Val::Px(FLT_MAX)};
    EXPECT_EQ(resolve_radius(br, {100, 40}, 1.5f), (Corners{15, 20, 0, 20}));
}

}  // namespace
}  // namespace ui
