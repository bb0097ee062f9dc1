/*
 * Builds small node trees, runs frames and compares the computed rectangles, clips and content
 * sizes with numbers worked out by hand. cases() is a table of trees with logical rectangles, and
 * one test runs it at two scales, turning them into physical pixels by rounding. The other tests
 * follow a tree over several frames, since scroll offsets, edits and despawns show in the results
 * after the next frame(). The last one also reads LayoutStats, which counts the roots laid out and
 * nodes written, to show that untouched roots are left alone.
 */
#include "ui_helpers.h"

#include <functional>
#include <map>

namespace ui {
namespace {

using engine::Entity;
using testing::sized;
using testing::UiApp;

// Width and height both 0 mean that the node must come out with an empty Rect.
struct Expect {
    float x, y, w, h;  // logical, in the window
};

// build runs anew for each scale on a fresh UiApp, so it must create the whole tree itself; an
// entity from an earlier run would belong to another world. The keys of expected must be among the
// names it returns.
struct Case {
    std::string name;
    // Spawns the tree; names the entities to check.
    std::function<std::map<std::string, Entity>(UiApp&)> build;
    std::map<std::string, Expect> expected;
};

// No direction is set: children run left to right by default, and the name just marks nodes meant
// as a row.
Node row(float w, float h) { return sized(w, h); }

std::vector<Case> cases() {
    std::vector<Case> out;
    // Placed from the right edge inwards: 300 - 50 = 250 for a, then 250 - 60 = 190 for b.
    out.push_back({"reverse row puts the first child at the end",
                   [](UiApp& u) {
                       Node p = row(300, 100);
                       p.flex_direction = FlexDirection::row_reverse;
                       Entity r = u.node(p);
                       return std::map<std::string, Entity>{{"a", u.node(sized(50, 20), r)},
                                                            {"b", u.node(sized(60, 20), r)}};
                   },
                   {{"a", {250, 0, 50, 20}}, {"b", {190, 0, 60, 20}}}});
    // Three children fill the line exactly, 60 + 10 + 60 + 10 + 60 = 200, and the fourth wraps.
    // The two lines with their gap take 20 + 6 + 20 = 46, which leaves (100 - 46) / 2 = 27 above;
    // the second line starts at 27 + 20 + 6 = 53.
    out.push_back({"wrapping with row and column gaps, lines centred",
                   [](UiApp& u) {
                       Node p = sized(200, 100);
                       p.flex_wrap = FlexWrap::wrap;
                       p.column_gap = Val::Px(10);
                       p.row_gap = Val::Px(6);
                       p.align_content = AlignContent::centre;
                       Entity r = u.node(p);
                       std::map<std::string, Entity> m;
                       for (int i = 0; i < 4; ++i) m["c" + std::to_string(i)] = u.node(sized(60, 20), r);
                       return m;
                   },
                   {{"c0", {0, 27, 60, 20}}, {"c1", {70, 27, 60, 20}}, {"c2", {140, 27, 60, 20}}, {"c3", {0, 53, 60, 20}}}});
    // 300 px shared 1 to 2 gives 100 and 200. In the second row the 150 px child keeps c from
    // going below 150, and d gets the remaining 150. In the third, min_width 0 removes that floor,
    // so e returns to 100 and its child sticks out.
    out.push_back({"basis 0 with grow shares by factor; the content keeps its automatic minimum",
                   [](UiApp& u) {
                       Node column;
                       column.flex_direction = FlexDirection::column;
                       column.align_items = AlignItems::start;
                       Entity top = u.node(column);
                       Entity r = u.node(row(300, 40), top);
                       Node a, b, c;
                       a.flex_basis = b.flex_basis = Val::Px(0);
                       a.flex_grow = 1, b.flex_grow = 2;
                       Entity ea = u.node(a, r), eb = u.node(b, r);
                       Entity r2 = u.node(row(300, 40), top);
                       // Copied once basis and grow are set, so c differs from a in its content
                       // alone.
                       c = a;
                       Entity ec = u.node(c, r2);
                       u.node(sized(150, 10), ec);  // wider than its share
                       Entity ed = u.node(b, r2);
                       Node e0 = a;
                       e0.min_width = Val::Px(0);
                       Entity r3 = u.node(row(300, 40), top);
                       Entity ee = u.node(e0, r3);
                       u.node(sized(150, 10), ee);
                       Entity ef = u.node(b, r3);
                       return std::map<std::string, Entity>{{"a", ea}, {"b", eb}, {"c", ec}, {"d", ed}, {"e", ee}, {"f", ef}};
                   },
                   {{"a", {0, 0, 100, 40}}, {"b", {100, 0, 200, 40}}, {"c", {0, 40, 150, 40}}, {"d", {150, 40, 150, 40}},
                    {"e", {0, 80, 100, 40}}, {"f", {100, 80, 200, 40}}}});
    // Three 60 px items need 180 px in a column of 90. With the automatic minimum they keep 60
    // each and overflow, which gives something to scroll; with min_height 0 they shrink to 30 each
    // and fit exactly.
    out.push_back({"a scrolling column: automatic minimum against min 0",
                   [](UiApp& u) {
                       std::map<std::string, Entity> m;
                       for (int k = 0; k < 2; ++k) {
                           Node col = sized(100, 90);
                           col.flex_direction = FlexDirection::column;
                           col.overflow = Overflow::scroll_y();
                           col.left = Val::Px(k * 200.0f);
                           col.position_type = PositionType::absolute;
                           Entity c = u.node(col);
                           for (int i = 0; i < 3; ++i) {
                               Node item;
                               if (k == 1) item.min_height = Val::Px(0);
                               Entity it = u.node(item, c);
                               u.node(sized(100, 60), it);
                               m[std::string(k ? "zero" : "auto") + std::to_string(i)] = it;
                           }
                       }
                       return m;
                   },
                   {{"auto0", {0, 0, 100, 60}}, {"auto1", {0, 60, 100, 60}}, {"auto2", {0, 120, 100, 60}},
                    {"zero0", {200, 0, 100, 30}}, {"zero1", {200, 30, 100, 30}}, {"zero2", {200, 60, 100, 30}}}});
    // In-flow percentages use the content box of 380 × 180, giving 190 × 45 inside the padding.
    // Absolute nodes measure from the whole 400 × 200 box, ignoring padding: left 10 % is 40, and
    // the corner lies at 400 - 10 - 30 = 360 and 200 - 10 - 30 = 160.
    out.push_back({"percentages of the content box and absolute insets",
                   [](UiApp& u) {
                       Node p = sized(400, 200);
                       p.padding = UiRectVal::all(Val::Px(10));
                       Entity r = u.node(p);
                       Node half;
                       half.width = Val::Percent(50);
                       half.height = Val::Percent(25);
                       Node abs = sized(100, 20);
                       abs.position_type = PositionType::absolute;
                       abs.left = Val::Percent(10);
                       abs.top = Val::Px(20);
                       Node corner = sized(30, 30);
                       corner.position_type = PositionType::absolute;
                       corner.right = Val::Px(10);
                       corner.bottom = Val::Px(10);
                       Node stretched;
                       stretched.position_type = PositionType::absolute;
                       // Both sides are set and no width is, so the width follows: 400 - 50 - 50 =
                       // 300.
                       stretched.left = stretched.right = Val::Px(50);
                       stretched.top = Val::Percent(50);
                       stretched.height = Val::Px(10);
                       return std::map<std::string, Entity>{{"half", u.node(half, r)}, {"abs", u.node(abs, r)},
                                                            {"corner", u.node(corner, r)}, {"stretched", u.node(stretched, r)}};
                   },
                   {{"half", {10, 10, 190, 45}}, {"abs", {40, 20, 100, 20}}, {"corner", {360, 160, 30, 30}},
                    {"stretched", {50, 100, 300, 10}}}});
    // The parent's centring stands in for the missing insets: (200 - 40) / 2 = 80 and (100 - 20) /
    // 2 = 40.
    out.push_back({"an absolute node with no insets sits where the parent aligns it",
                   [](UiApp& u) {
                       Node p = sized(200, 100);
                       p.justify_content = JustifyContent::centre;
                       p.align_items = AlignItems::centre;
                       Entity r = u.node(p);
                       Node a = sized(40, 20);
                       a.position_type = PositionType::absolute;
                       return std::map<std::string, Entity>{{"a", u.node(a, r)}};
                   },
                   {{"a", {80, 40, 40, 20}}}});
    // a begins at -10 and ends at 90; its right margin of -20 pulls b back to 70, so the two
    // overlap by 20 px.
    out.push_back({"negative margins overlap and draw beyond the parent",
                   [](UiApp& u) {
                       Entity r = u.node(row(300, 50));
                       Node a = sized(100, 50);
                       a.margin.left = Val::Px(-10);
                       a.margin.right = Val::Px(-20);
                       Entity ea = u.node(a, r);
                       Entity eb = u.node(sized(100, 50), r);
                       return std::map<std::string, Entity>{{"a", ea}, {"b", eb}};
                   },
                   {{"a", {-10, 0, 100, 50}}, {"b", {70, 0, 100, 50}}}});
    // The removed node takes no room, so the hidden one starts at 0 and still pushes b to 50. The
    // child inside the removed node comes out empty as well, though it has a size of its own.
    out.push_back({"display none leaves the layout, hidden keeps its place",
                   [](UiApp& u) {
                       Entity r = u.node(row(300, 50));
                       Node gone = sized(50, 50);
                       gone.display = Display::none;
                       Entity eg = u.node(gone, r);
                       Entity inside = u.node(sized(10, 10), eg);
                       Entity eh = u.node(sized(50, 50), r, Visibility::hidden);
                       Entity eb = u.node(sized(50, 50), r);
                       return std::map<std::string, Entity>{{"gone", eg}, {"inside", inside}, {"hidden", eh}, {"b", eb}};
                   },
                   {{"gone", {0, 0, 0, 0}}, {"inside", {0, 0, 0, 0}}, {"hidden", {0, 0, 50, 50}}, {"b", {50, 0, 50, 50}}}});
    // The root covers the 800 × 600 window: space_between puts b at 800 - 100 = 700, and end
    // alignment puts both at 600 - 40 = 560. The column is absolute, so it takes no share of the
    // free space.
    out.push_back({"a root at 100 % of the viewport and justified children",
                   [](UiApp& u) {
                       Node root;
                       root.width = root.height = Val::Percent(100);
                       root.justify_content = JustifyContent::space_between;
                       root.align_items = AlignItems::end;
                       Entity r = u.node(root);
                       Entity a = u.node(sized(100, 40), r);
                       Entity b = u.node(sized(100, 40), r);
                       Node c;  // stretched across, height from the percentage
                       c.height = Val::Percent(10);
                       Node col;
                       col.flex_direction = FlexDirection::column;
                       col.width = Val::Px(200);
                       col.height = Val::Px(100);
                       col.position_type = PositionType::absolute;
                       col.left = Val::Px(300);
                       col.top = Val::Px(0);
                       Entity ec = u.node(col, r);
                       Entity stretched = u.node(c, ec);
                       return std::map<std::string, Entity>{{"root", r}, {"a", a}, {"b", b}, {"stretched", stretched}};
                   },
                   {{"root", {0, 0, 800, 600}}, {"a", {0, 560, 100, 40}}, {"b", {700, 560, 100, 40}},
                    {"stretched", {300, 0, 200, 10}}}});
    // Sizes include border and padding, so the content box is 200 - 2 × (2 + 8) = 180 by 100 - 2 ×
    // (2 + 4) = 88, starting at (30, 6) after the margin of 20. The child is centred in it: 30 +
    // 70 = 100 and 6 + 29 = 35.
    out.push_back({"centre justification and alignment with border and padding",
                   [](UiApp& u) {
                       Node p = sized(200, 100);
                       p.border = UiRectVal::all(Val::Px(2));
                       p.padding = UiRectVal::axes(Val::Px(8), Val::Px(4));
                       p.justify_content = JustifyContent::centre;
                       p.align_items = AlignItems::centre;
                       p.margin.left = Val::Px(20);
                       Entity r = u.node(p);
                       return std::map<std::string, Entity>{{"p", r}, {"a", u.node(sized(40, 30), r)}};
                   },
                   {{"p", {20, 0, 200, 100}}, {"a", {100, 35, 40, 30}}}});
    return out;
}

TEST(UiLayout, SmallTreesGiveTheirRectsAtScaleOneAndOneAndAHalf) {
    for (float scale : {1.0f, 1.5f}) {
        for (const Case& c : cases()) {
            UiApp u(scale);
            auto named = c.build(u);
            u.frame();
            for (const auto& [name, want] : c.expected) {
                // Checked first because named[name] would insert a default Entity for an unknown
                // name.
                ASSERT_TRUE(named.count(name)) << c.name << ": " << name;
                Rect got = u.rect(named[name]);
                // Edges are rounded, not sizes, so neighbours that meet at an edge stay flush. At
                // scale 1.5 "half" runs from y = 15 to 82.5, rounded to 83, and is 68 px high
                // although 45 × 1.5 is 67.5.
                Rect expect{{std::round(want.x * scale), std::round(want.y * scale)},
                            {std::round((want.x + want.w) * scale), std::round((want.y + want.h) * scale)}};
                if (want.w == 0 && want.h == 0) expect = Rect{};
                EXPECT_EQ(got.min.x, expect.min.x) << c.name << ": " << name << " at scale " << scale;
                EXPECT_EQ(got.min.y, expect.min.y) << c.name << ": " << name << " at scale " << scale;
                EXPECT_EQ(got.max.x, expect.max.x) << c.name << ": " << name << " at scale " << scale;
                EXPECT_EQ(got.max.y, expect.max.y) << c.name << ": " << name << " at scale " << scale;
            }
        }
    }
}

// Scrolled as far as the content size allows, the last child of a padded,
// bordered list is wholly inside the list's clip.
TEST(UiLayout, TheContentSizeCountsPaddingAndBorderSoTheLastChildComesIntoView) {
    UiApp u;
    Node col = sized(100, 90);
    col.flex_direction = FlexDirection::column;
    col.overflow = Overflow::scroll_y();
    col.padding = UiRectVal::all(Val::Px(8));
    col.border = UiRectVal::all(Val::Px(2));
    Entity c = u.node(col);
    u.node(sized(80, 60), c);
    Entity last = u.node(sized(80, 60), c);
    u.frame();
    const ComputedNode& list = *u.w.get<ComputedNode>(c);
    // Two children of 60 plus 8 of padding and 2 of border at both ends: 120 + 20 = 140.
    EXPECT_EQ(list.content_size, (Vec2{100, 140}));
    // The farthest scroll is 140 - 90 = 50, which puts the last child from 20 to 80. Without the
    // 20 px of padding and border it would stop at 30 and leave the child's end at 100, past the
    // list's own end at 90.
    u.w.insert(c, ScrollPosition{{0, list.content_size.y - list.size.y}});
    u.frame();
    const ComputedNode& child = *u.w.get<ComputedNode>(last);
    EXPECT_LE(child.clip.min.y, u.rect(last).min.y);
    EXPECT_GE(child.clip.max.y, u.rect(last).max.y);
}

TEST(UiLayout, ScrollingShiftsChildrenAndReportsTheContentSize) {
    UiApp u;
    Node col = sized(100, 90);
    col.flex_direction = FlexDirection::column;
    col.overflow = Overflow::scroll_y();
    Entity c = u.node(col);
    Entity first = u.node(sized(100, 60), c);
    u.node(sized(100, 60), c);
    u.frame();
    EXPECT_EQ(u.w.get<ComputedNode>(c)->content_size, (Vec2{100, 120}));
    u.w.insert(c, ScrollPosition{{0, 25}});
    u.frame();
    // Scrolling down by 25 moves the content up, while the clip checked below stays with the list.
    EXPECT_EQ(u.rect(first).min.y, -25);
    // The child is cut at the scrolling node's inner box.
    EXPECT_EQ(u.w.get<ComputedNode>(first)->clip.min.y, 0);
    EXPECT_EQ(u.w.get<ComputedNode>(first)->clip.max.y, 90);
}

TEST(UiLayout, AnIdleFrameLaysOutNothingAndAMovedLabelOnlyItsRoot) {
    UiApp u;
    Entity a = u.node(sized(100, 100));
    Entity label = u.node(sized(10, 10), a);
    Entity b = u.node(sized(100, 100));
    u.node(sized(10, 10), b);
    u.frame();
    EXPECT_EQ(u.w.resource<LayoutStats>().roots_laid_out, 2u);
    u.frame();  // the stack writes its indices the first time
    // Reads the change tick of the entity's ComputedNode, which tells whether the component was
    // written, something its values alone cannot show.
    auto computed_tick = [&](Entity e) {
        auto* s = u.w.find_storage<ComputedNode>();
        return s->changed_tick(s->slot(e.index));
    };
    std::uint64_t tick_b = computed_tick(b), tick_label = computed_tick(label);
    u.frame();
    EXPECT_EQ(u.w.resource<LayoutStats>().roots_laid_out, 0u);
    EXPECT_EQ(u.w.resource<LayoutStats>().nodes_written, 0u);
    EXPECT_EQ(computed_tick(label), tick_label);

    Node moved = sized(10, 10);
    moved.margin.left = Val::Px(5);
    // The new margin makes the Node differ, so the change is recorded and the label's root is laid
    // out again; the other root, b, must keep the tick read before.
    u.w.get_mut<Node>(label).set_if_changed(moved);
    u.frame();
    EXPECT_EQ(u.w.resource<LayoutStats>().roots_laid_out, 1u);
    // The label and its parent, whose content grew by the margin.
    EXPECT_EQ(u.w.resource<LayoutStats>().nodes_written, 2u);
    EXPECT_EQ(u.rect(label).min.x, 5);
    EXPECT_EQ(computed_tick(b), tick_b);

    // Despawning a child relayouts its root; the viewport every root.
    u.w.despawn(label);
    u.frame();
    EXPECT_EQ(u.w.resource<LayoutStats>().roots_laid_out, 1u);
    // Scale 2 doubles b from 100 to 200 physical px, though its Node was not edited.
    u.set_viewport(2);
    u.frame();
    EXPECT_EQ(u.w.resource<LayoutStats>().roots_laid_out, 2u);
    EXPECT_EQ(u.rect(b).max.x, 200);
}

}  // namespace
}  // namespace ui
