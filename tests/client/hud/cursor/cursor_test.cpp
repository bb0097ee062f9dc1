// The drawn cursors: a few telling pixels of the painted images, the look
// each armed order wants, and the window's cursor written once per change.
#include "client/hud/cursor/cursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../hud_panels_helpers.h"

namespace {

namespace cursor = client::hud::cursor;
using client::battle::orders::Mode;
using client::battle::orders::Pointer;
using cursor::Look;

// The channels are ints so that a mismatch prints as numbers, and the defaulted equality compares
// all four of them, alpha included.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};
// Reads one pixel from rows of four bytes each, top row first. With a side of 32, (4, 10) starts
// at byte (10 * 32 + 4) * 4 = 1296. Nothing checks the range, so x and y must both lie in 0 to
// side - 1.
Pixel at(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * cursor::side + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}
// The outline colour (0.08, 0.06, 0.03) in bytes.
constexpr Pixel outline(int a) { return {20, 15, 8, a}; }

TEST(CursorPixels, ShapesAndColours) {
    const auto arrow = cursor::paint(Look::arrow);
    // An ASSERT rather than an EXPECT: at() indexes without a range check, so a short buffer has
    // to end the test here.
    ASSERT_EQ(arrow.size(), 32u * 32u * 4u);
    EXPECT_EQ(at(arrow, 0, 0), outline(217));  // outside the tip, within the outline's reach
    EXPECT_EQ(at(arrow, 31, 31).a, 0);
    // Inside: pale gold at the tip, deeper down the tail.
    EXPECT_EQ(at(arrow, 4, 10), (Pixel{228, 196, 120, 255}));
    EXPECT_EQ(at(arrow, 11, 22).a, 255);
    // Only the order of the two greens is pinned, which shows the gradient without fixing the
    // tail's exact colour.
    EXPECT_LT(at(arrow, 11, 22).g, at(arrow, 4, 10).g);

    const auto ring = cursor::paint(Look::red_ring);
    // (26, 16) has its centre 10.5 from the ring's centre: on the ring.
    EXPECT_EQ(at(ring, 26, 16), (Pixel{242, 64, 51, 255}));
    EXPECT_EQ(at(ring, 16, 16), (Pixel{242, 64, 51, 255}));  // the centre dot
    // The centre of (13, 13) lies about 3.5 from the ring's centre at (16, 16), clear of the dot
    // and well inside the ring.
    EXPECT_EQ(at(ring, 13, 13).a, 0);                        // between dot and ticks
    EXPECT_EQ(at(cursor::paint(Look::cyan_ring), 26, 16), (Pixel{77, 242, 230, 255}));

    // The bolt's fill darkens down the image.
    const auto bolt = cursor::paint(Look::gold_bolt);
    EXPECT_EQ(at(bolt, 15, 9).a, 255);
    EXPECT_EQ(at(bolt, 16, 20).a, 255);
    // Both points are opaque, so the drop in red and green comes from the fill and not from a
    // faded edge.
    EXPECT_GT(at(bolt, 15, 9).r, at(bolt, 16, 20).r);
    EXPECT_GT(at(bolt, 15, 9).g, at(bolt, 16, 20).g);
    const auto grey = cursor::paint(Look::grey_bolt);
    EXPECT_LT(at(grey, 15, 9).r, at(bolt, 15, 9).r);
    // The bolt points with the bottom row of its 32 pixel image, the arrow with a pixel one step
    // in from its top left corner.
    EXPECT_EQ(cursor::hot_spot(Look::gold_bolt), (cursor::HotSpot{10, 31}));
    EXPECT_EQ(cursor::hot_spot(Look::arrow), (cursor::HotSpot{1, 1}));
}

TEST(CursorPixels, InsideAndSegmentDistance) {
    // Three of the seven points, (2, 4), (0, 3) and (0, 1), lie on the edges, so the outline is
    // still a plain 4 x 4 square and the answers can be read off.
    const std::array<cursor::Point, 7> square{{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}, {0, 3}, {0, 1}}};
    EXPECT_TRUE(cursor::inside({2, 2}, square));
    EXPECT_FALSE(cursor::inside({5, 2}, square));
    EXPECT_FALSE(cursor::inside({-1, 2}, square));
    // The nearest point is (2, 0), inside the segment, so the distance is the plain height of 3.
    EXPECT_FLOAT_EQ(cursor::segment_distance({2, 3}, {0, 0}, {4, 0}), 3);
    EXPECT_FLOAT_EQ(cursor::segment_distance({7, 4}, {0, 0}, {4, 0}), 5);  // past the end
    // A segment of no length gives no direction to project on. The answer must be the distance to
    // its one point, here offset by (2, 3), and not a division by zero.
    EXPECT_FLOAT_EQ(cursor::segment_distance({3, 4}, {1, 1}, {1, 1}), std::hypot(2.0f, 3.0f));
}

// The shipped game with "bolt" aimed at an enemy unit (10 s) and "spot" at
// the ground.
const client::config::Game& game() {
    static const client::config::Game g = [] {
        client::config::Game out = hud_test::game();
        // The world is shared and const, so its data is copied, extended and put into a new World
        // over the same map.
        data::model::GameData data = out.world->data();
        data::model::progression::Power p;
        p.name = "Bolt";
        p.cooldown_s = 10;
        p.target = data::model::progression::PowerTarget::EnemyUnit;
        data.powers["bolt"] = p;
        // p is used again, so "spot" keeps the ten second cooldown and differs from "bolt" in name
        // and target.
        p.name = "Spot";
        p.target = data::model::progression::PowerTarget::Point;
        data.powers["spot"] = p;
        out.world = std::make_shared<const sim::world::World>(std::move(data), out.world->map());
        return out;
    }();
    return g;
}

TEST(CursorLook, WhatEachArmedOrderWants) {
    sim::state::PlayerState me;
    me.powers = {{"bolt", 100}};  // ready at tick 100: 10 ticks a second
    // Ten ticks short of ready, so one second of the cooldown is left. Both scenes are named
    // locals because the cases below keep pointers to them.
    const auto cooling = hud_test::scene(me, hud_test::battle(), 90);
    const auto ready = hud_test::scene(me, hud_test::battle(), 100);
    const auto pointer = [](Mode m) {
        Pointer p;
        p.mode = std::move(m);
        return p;
    };
    // An empty pointer is handed to wanted() as null, and a null scene goes through as it is.
    struct Case {
        const char* what;
        std::optional<Pointer> pointer;
        const client::battle::scene::Scene* scene;
        Look want;
    };
    const Case cases[] = {
        {"the menus", std::nullopt, nullptr, Look::arrow},
        {"nothing armed", pointer(Mode::normal()), &ready, Look::arrow},
        {"attack-move", pointer(Mode::attack_move()), &ready, Look::red_ring},
        {"rally", pointer(Mode::rally()), &ready, Look::gold_ring},
        {"a point power", pointer(Mode::cast("spot")), &ready, Look::cyan_ring},
        {"an unknown power", pointer(Mode::cast("nothing")), &ready, Look::cyan_ring},
        {"a unit power cooling", pointer(Mode::cast("bolt")), &cooling, Look::grey_bolt},
        {"a unit power ready", pointer(Mode::cast("bolt")), &ready, Look::gold_bolt},
        {"a unit power not in the bar", pointer(Mode::cast("bolt")), nullptr, Look::cyan_ring},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursor::wanted(c.pointer ? &*c.pointer : nullptr, c.scene, &game()), c.want) << c.what;
    // Case 6 is the armed bolt that was grey while cooling. A default scene makes it gold, whereas
    // a null scene gave the cyan ring. The index is fixed, so a case put in before it changes
    // which pointer is tested.
    client::battle::scene::Scene empty;
    EXPECT_EQ(cursor::wanted(&*cases[6].pointer, &empty, &game()), Look::gold_bolt);
}

struct Applied : ::testing::Test {
    engine::App app;
    // Refers into app, so app has to be declared first: members are initialised in the order of
    // their declaration.
    engine::World& w = app.world();
    sim::state::PlayerState me;

    Applied() {
        app.insert_resource(engine::Assets<render::Image>{});
        app.insert_resource(game());
        me.powers = {{"bolt", 100}};
        // Tick 99 is one short of the bolt's ready tick, so the power starts out cooling. No
        // Pointer is inserted here; a test that arms an order adds it first.
        app.insert_resource(hud_test::scene(me, hud_test::battle(), 99));
        app.add_systems(engine::Startup, ENGINE_SYSTEM(cursor::prepare));
        app.add_systems(engine::Update, ENGINE_SYSTEM(cursor::apply));
        w.spawn(render::Window{}, render::PrimaryWindow{});
    }
    // The frame's cursor, and whether the frame wrote it.
    std::pair<std::optional<ui::CustomCursor>, bool> frame() {
        const auto* before = w.resource_slot<ui::CustomCursor>();
        // The stamp is copied out before the update, since the slot it sits in may be the one the
        // update changes. Comparing stamps also catches a rewrite with an equal value, which
        // comparing values would miss.
        const std::uint64_t stamp = before ? before->changed : 0;
        app.update();
        const auto* after = w.resource_slot<ui::CustomCursor>();
        if (!after) return {std::nullopt, false};
        return {after->value, after->changed != stamp};
    }
    // Builds the expected cursor from the prepared images and hot spots, indexed by the look's
    // enum value. Cursors must exist by then, so at least one update has to come first.
    ui::CustomCursor of(Look look) {
        const auto& c = w.resource<cursor::Cursors>();
        const auto i = static_cast<std::size_t>(look);
        return {c.images[i], c.hot[i].x, c.hot[i].y};
    }
    void arm(Mode m) { w.resource_mut<Pointer>()->mode = std::move(m); }
};

TEST_F(Applied, EachChangeWritesTheWindowsCursorOnce) {
    // Six images of 32 x 32 in the store.
    app.update();
    const auto& cursors = w.resource<cursor::Cursors>();
    for (const auto& h : cursors.images) {
        const render::Image* img = w.resource<engine::Assets<render::Image>>().get(h);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, 32u);
        EXPECT_EQ(img->levels.at(0).size(), 32u * 32u * 4u);
    }
    EXPECT_EQ(frame().first, of(Look::arrow));  // without a pointer
    app.insert_resource(Pointer{});
    // The new pointer has nothing armed and wants the arrow already shown, so nothing may be
    // written.
    EXPECT_FALSE(frame().second);
    arm(Mode::attack_move());
    EXPECT_EQ(frame(), std::make_pair(std::optional(of(Look::red_ring)), true));
    EXPECT_FALSE(frame().second);
    arm(Mode::normal());
    EXPECT_EQ(frame(), std::make_pair(std::optional(of(Look::arrow)), true));
    arm(Mode::cast("bolt"));
    EXPECT_EQ(frame(), std::make_pair(std::optional(of(Look::grey_bolt)), true));
    // The cooldown ends while armed: gold on the next frame.
    *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(me, hud_test::battle(), 100);
    EXPECT_EQ(frame(), std::make_pair(std::optional(of(Look::gold_bolt)), true));
    EXPECT_FALSE(frame().second);
}

TEST_F(Applied, WithoutOneWindowItWaits) {
    for (auto [e] : w.query<engine::Entity>().with<render::PrimaryWindow>()) w.despawn(e);
    app.update();
    // No value at all means that the resource was not written while there was no primary window.
    EXPECT_FALSE(frame().first);
    w.spawn(render::Window{}, render::PrimaryWindow{});
    // The look must still be written once a window appears, so the frames without one may not
    // count it as applied.
    EXPECT_EQ(frame().first, of(Look::arrow));
}

}  // namespace
