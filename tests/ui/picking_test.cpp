/*
 * Builds small node trees, runs frames on them and checks which nodes lie under a point and what
 * state the pointer gives them. The first tests call hit_test directly in physical pixels; one
 * then goes through the cursor and the HoverMap in logical pixels. The interaction tests mostly
 * drive one button through InteractionApp::step, which sends input, runs a frame and returns the
 * button's state with the number of change marks. Layout and stacking come out of a frame, so a
 * test runs one after it spawns or alters nodes and before it asks about them.
 */
#include "ui_helpers.h"

#include <climits>
#include <map>

namespace ui {
namespace {

using engine::Entity;
using testing::sized;
using testing::UiApp;

// Left and top count from the parent for a child: PT, at (0, 0) inside P, lands at (300, 0) in the
// window.
Node at(float x, float y, float w, float h) {
    Node n = sized(w, h);
    n.position_type = PositionType::absolute;
    n.left = Val::Px(x);
    n.top = Val::Px(y);
    return n;
}

TEST(UiPicking, OverlappingNodesAreHitInReverseStackingOrder) {
    UiApp u;
    std::map<Entity, std::string> names;
    // Returns the entity so that a spawn can be named and still serve as a parent; the names make
    // a failed probe readable.
    auto name = [&](Entity e, std::string n) {
        names[e] = std::move(n);
        return e;
    };
    Entity a = name(u.node(at(0, 0, 200, 200)), "A");
    name(u.node(sized(100, 100), a, ZIndex{2}), "A1");  // above its later sibling by local z
    name(u.node(at(50, 50, 100, 100), a, ZIndex{1}), "A2");
    name(u.node(at(160, 160, 20, 20), a, GlobalZIndex{10}), "G");  // above every root
    name(u.node(at(150, 150, 100, 100)), "B");                      // a later root draws above A
    name(u.node(at(0, 0, 300, 300), GlobalZIndex{INT_MIN}), "L");    // below everything
    Entity p = name(u.node(at(300, 0, 100, 100)), "P");
    name(u.node(at(0, 0, 100, 100), p, Pickable::pass), "PT");
    name(u.node(at(0, 0, 100, 100), p, Pickable::ignore), "I");
    Node clipper = at(400, 0, 100, 100);
    clipper.overflow = Overflow::clip();
    Entity c = name(u.node(clipper), "C");
    // CC spans x 450 to 550 but its parent clips at 500, so (470, 50) hits it and (520, 50) hits
    // nothing.
    name(u.node(at(50, 0, 100, 100), c), "CC");
    Entity h = name(u.node(at(0, 400, 100, 100), Visibility::hidden), "H");
    // Visible by its own setting but under a hidden parent: the probe at (20, 420) must still find
    // nothing.
    name(u.node(at(0, 0, 50, 50), h, Visibility::visible), "HC");
    Node gone = at(100, 400, 100, 100);
    gone.display = Display::none;
    name(u.node(gone), "N");
    u.frame();

    struct Probe {
        Vec2 point;
        std::vector<std::string> hovered;
    };
    // Names run from the top down, and a list ends at the first node that blocks: at (190, 190) B
    // covers both A and L, so B stands alone.
    std::vector<Probe> probes = {
        {{10, 10}, {"A1"}},         {{60, 60}, {"A1"}},         {{120, 120}, {"A2"}},
        {{170, 170}, {"G"}},        {{190, 190}, {"B"}},        {{199, 20}, {"A"}},
        {{260, 260}, {"L"}},        {{350, 50}, {"PT", "P"}},   {{470, 50}, {"CC"}},
        {{520, 50}, {}},            {{20, 420}, {}},            {{150, 450}, {}},
    };
    for (float scale : {1.0f, 1.5f}) {
        u.set_viewport(scale);
        u.frame();
        for (const Probe& pr : probes) {
            std::vector<std::string> got;
            // Probes are logical and hit_test takes physical pixels: at scale 1.5 the point (470,
            // 50) is asked as (705, 75).
            for (Entity e : hit_test(u.w, u.w.resource<UiStack>(), pr.point * scale)) got.push_back(names[e]);
            EXPECT_EQ(got, pr.hovered) << "at " << pr.point.x << ", " << pr.point.y << " scale " << scale;
        }
    }
    // Through the systems: the hover map follows the cursor (logical px).
    u.set_viewport(1);
    u.frame();
    u.cursor(Vec2{350, 50});
    u.frame();
    ASSERT_EQ(u.w.resource<HoverMap>().hovered.size(), 2u);
    EXPECT_EQ(names[u.w.resource<HoverMap>().hovered[0]], "PT");
    EXPECT_TRUE(u.w.resource<HoverMap>().over_ui());
    u.cursor(std::nullopt);
    u.frame();
    EXPECT_FALSE(u.w.resource<HoverMap>().over_ui());
}

TEST(UiPicking, ATransformedNodeIsPickedWhereItIsDrawn) {
    UiApp u;
    Entity n = u.node(at(100, 100, 100, 20), UiTransform{{0, 0}, {1, 1}, 3.14159265f / 2});
    u.frame();
    u.frame();
    // Turned a quarter about its centre (150, 110): now 20 wide, 100 high.
    EXPECT_EQ(hit_test(u.w, u.w.resource<UiStack>(), {150, 150}), std::vector<Entity>{n});
    // (190, 110) lies in the box before turning, x 100 to 200 and y 100 to 120, but outside the
    // turned one, x 140 to 160 and y 60 to 160. For (150, 150) it is the other way round.
    EXPECT_TRUE(hit_test(u.w, u.w.resource<UiStack>(), {190, 110}).empty());
}

struct Changes {
    int count = 0;
};

// Counts marks on whatever entities carry Interaction, not just the button, so a test that spawns
// more of them cannot read the count as the button's own.
void count_changes(engine::Query<const Interaction, engine::Changed<Interaction>> q, engine::ResMut<Changes> c) {
    for (auto [i] : q) {
        (void)i;
        ++c->count;
    }
}

struct InteractionApp : UiApp {
    Entity button = node(at(0, 0, 100, 100), Button{});
    InteractionApp() {
        app.insert_resource(Changes{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(count_changes));
        frame();
        frame();
        w.resource_mut<Changes>()->count = 0;
    }
    // One frame; the state and the number of change marks it made.
    std::pair<Interaction, int> step(std::optional<Vec2> cursor_at, std::optional<bool> press = std::nullopt) {
        // An empty cursor_at sends no event, so the pointer stays where the step before left it.
        // An empty press likewise leaves the mouse button up or down as it was.
        if (cursor_at) cursor(*cursor_at);
        if (press) engine::mouse_button_event(w, engine::MouseButton::Left, *press);
        w.resource_mut<Changes>()->count = 0;
        frame();
        return {*w.get<Interaction>(button), w.resource<Changes>().count};
    }
};

TEST(UiInteraction, PressHoldReleaseDragAndPressesBegunElsewhere) {
    InteractionApp t;
    using I = Interaction;
    Vec2 in{50, 50}, out{150, 150};
    struct Step {
        const char* what;
        std::optional<Vec2> cursor;
        std::optional<bool> press;
        I state;
        int marks;
    };
    // A press belongs to the node it began on. Dragging off keeps the button pressed, while a
    // press begun at (150, 150) and carried in gives just hovered. Marks are 0 wherever the state
    // stays the same, so a needless change mark fails the test.
    std::vector<Step> steps = {
        {"hover", in, {}, I::hovered, 1},
        {"press", {}, true, I::pressed, 1},
        {"hold", {}, {}, I::pressed, 0},
        {"drag off while held", out, {}, I::pressed, 0},
        {"and back", in, {}, I::pressed, 0},
        {"release over it", {}, false, I::hovered, 1},
        {"leave", out, {}, I::none, 1},
        {"press outside", {}, true, I::none, 0},
        {"move in while held", in, {}, I::hovered, 1},
        {"release", {}, false, I::hovered, 0},
        {"press again", {}, true, I::pressed, 1},
        {"release outside the window", std::nullopt, false, I::hovered, 1},
    };
    for (const Step& s : steps) {
        auto [state, marks] = t.step(s.cursor, s.press);
        EXPECT_EQ(state, s.state) << s.what;
        EXPECT_EQ(marks, s.marks) << s.what;
    }
}

TEST(UiInteraction, APressedNodeHiddenOrDespawnedLetsGo) {
    InteractionApp t;
    t.step(Vec2{50, 50});
    EXPECT_EQ(t.step({}, true).first, Interaction::pressed);
    t.w.insert(t.button, Visibility::hidden);
    t.frame();  // the stack learns of it in PostUpdate
    auto [state, marks] = t.step({});
    EXPECT_EQ(state, Interaction::none);
    EXPECT_EQ(marks, 1);
    // Lets go, so that the press further down is a new one.
    t.step({}, false);

    // A pressed node that goes takes its press with it; the one beneath
    // is not pressed by a press it never saw begin.
    t.w.insert(t.button, Visibility::inherited);
    Entity top = t.node(at(0, 0, 100, 100), Interaction::none);
    t.frame();
    t.step({}, true);
    EXPECT_EQ(*t.w.get<Interaction>(top), Interaction::pressed);
    EXPECT_EQ(*t.w.get<Interaction>(t.button), Interaction::none);
    t.w.despawn(top);
    t.frame();
    // The mouse is still held here: the button is newly under the pointer, but it becomes hovered
    // and not pressed.
    EXPECT_EQ(t.step({}).first, Interaction::hovered);
    EXPECT_EQ(t.step({}, false).first, Interaction::hovered);
}

TEST(UiInteraction, ATextThatIgnoresThePointerLeavesTheButtonBeneathHovered) {
    InteractionApp t;
    Entity label = t.node(Node{}, t.button, text::Text{"Play"}, Pickable::ignore);
    Entity pass = t.node(at(0, 0, 100, 100), t.button, Pickable::pass, Interaction::none);
    (void)label;
    t.frame();
    EXPECT_EQ(t.step(Vec2{10, 10}).first, Interaction::hovered);
    EXPECT_EQ(*t.w.get<Interaction>(pass), Interaction::hovered);
    EXPECT_EQ(t.step({}, true).first, Interaction::pressed);
    EXPECT_EQ(*t.w.get<Interaction>(pass), Interaction::pressed) << "both lay under the pointer when it went down";
}

TEST(UiInteraction, TheRelativeCursorRunsFromMinusToPlusAHalf) {
    UiApp u(2);
    Entity n = u.node(at(100, 100, 200, 100), RelativeCursorPosition{});
    u.frame();
    struct Case {
        std::optional<Vec2> cursor;
        std::optional<Vec2> normalized;
        bool over;
    };
    // Normalized is the offset from the centre (200, 150) over the size 200 x 100, so (500, 150)
    // gives 300 / 200 = 1.5. It is not clamped and is set outside the node too; without a cursor
    // it is empty.
    std::vector<Case> cases = {
        {Vec2{100, 100}, Vec2{-0.5f, -0.5f}, true},
        {Vec2{300, 200}, Vec2{0.5f, 0.5f}, false},  // the far corner lies just outside
        {Vec2{200, 150}, Vec2{0, 0}, true},
        {Vec2{500, 150}, Vec2{1.5f, 0}, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        u.cursor(c.cursor);
        u.frame();
        const auto* r = u.w.get<RelativeCursorPosition>(n);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->normalized, c.normalized);
        EXPECT_EQ(r->over, c.over);
    }
}

}  // namespace
}  // namespace ui
