// The menu's controls: the search crystal's easing (rest, a search's fill
// time, the flash of a found match) and its material written only when its
// record moves; wheel scrolling of the innermost scroller under each
// pointer, clamped, written only when it moves.
#include <gtest/gtest.h>

#include <cmath>

#include "client/net/lobby.h"
#include "client/screens/controls/controls.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using namespace client::screens::controls;
using client::net::LobbyView;

TEST(SearchCrystal, FillTimeFollowsTheBotFill) {
    EXPECT_FLOAT_EQ(fill_time_s(std::nullopt), 45.0f);
    EXPECT_FLOAT_EQ(fill_time_s(30u), 15.0f);
    EXPECT_FLOAT_EQ(fill_time_s(0u), 0.5f);
    EXPECT_FLOAT_EQ(fill_time_s(1u), 0.5f);
    EXPECT_NEAR(fill_target(30, fill_time_s(30u)), (1 - std::exp(-2.0)) * 0.95, 1e-6);
    EXPECT_NEAR(fill_target(30, 15), 0.821f, 5e-4f);
}

TEST(SearchCrystal, AFoundMatchFlashesOnceAndTheFlashDecaysInATenth) {
    CrystalInputs in;
    in.dt = 0.016f;
    in.found = true;
    SearchCrystal c = step({}, in);
    EXPECT_FLOAT_EQ(c.flash, 0.6f);
    EXPECT_TRUE(c.found);
    c = step(c, in);
    EXPECT_LT(c.flash, 0.6f) << "only the first frame flashes";
    in.dt = 0.1f;
    c = step(c, in);
    EXPECT_FLOAT_EQ(c.flash, 0.0f);
    EXPECT_TRUE(c.found) << "found stays while the lobby holds the match";
    in.found = false;
    EXPECT_FALSE(step(c, in).found);
    // A press flashes too.
    in.pressed_now = true;
    EXPECT_FLOAT_EQ(step({}, in).flash, 0.6f);
}

// The top bar's crystal of the windowless menu.
struct Crystal {
    Client& c;
    engine::Handle<XpBarMaterial> handle() {
        for (auto [node, crystal] : c.app.world().query<const CrystalNode, const SearchCrystal>()) return node.handle;
        return {};
    }
    Bar bar() { return c.get<engine::Assets<XpBarMaterial>>().get(handle())->bar; }
    // Material writes during one frame.
    int writes(engine::Duration step = 16ms) {
        std::uint64_t cursor = c.get<engine::Messages<engine::AssetEvent<XpBarMaterial>>>().next_sequence();
        c.frame(step);
        engine::MessageReader<engine::AssetEvent<XpBarMaterial>> read(
            &c.get<engine::Messages<engine::AssetEvent<XpBarMaterial>>>(), &cursor);
        int n = 0;
        while (const auto* e = read.next())
            if (e->kind == engine::AssetEventKind::modified) ++n;
        return n;
    }
};

TEST(SearchCrystal, RestsDimThenWritesNothingAndASearchWritesOncePerFrame) {
    Client c;
    Crystal crystal{c};
    ASSERT_TRUE(crystal.handle());
    for (int i = 0; i < 60; ++i) c.frame(16ms);
    EXPECT_NEAR(crystal.bar().state[1], 0.18f, 1e-5f);
    EXPECT_EQ(crystal.bar().state[0], 0.0f);
    EXPECT_EQ(crystal.writes(), 0) << "a crystal at rest leaves its material alone";

    c.edit<LobbyView>().queued_since = c.now();
    auto lobby = c.link_lobby();
    c.edit<client::net::LobbyLink>().welcomed = true;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(crystal.writes(), 1);
    EXPECT_GT(crystal.bar().state[0], 0.0f);

    // The link closes: the search is over and the crystal eases to rest.
    lobby->pending.push_back(closed("reset by peer"));
    c.frame();
    EXPECT_FALSE(c.get<LobbyView>().queued_since);
    for (int i = 0; i < 600; ++i) c.frame(16ms);
    EXPECT_NEAR(crystal.bar().state[0], 0.0f, 1e-3f);
    EXPECT_NEAR(crystal.bar().state[1], 0.18f, 1e-3f);
}

// A bare app with scrollers laid out by hand: a 200 px high node over
// 1000 px of content, with a child the pointer hovers.
struct Scrolling {
    engine::App app;
    engine::World& w = app.world();
    engine::SystemConfig system = ENGINE_SYSTEM(client::screens::controls::scroll);
    engine::SystemState state;  // the wheel's read cursor lasts between runs
    Scrolling() { w.insert_resource(ui::HoverMap{}); }
    engine::Entity scroller(float offset, std::optional<engine::Entity> parent = std::nullopt) {
        ui::ComputedNode n;
        n.size = {300, 200};
        n.content_size = {300, 1000};
        const engine::Entity e = w.spawn(n, ui::ScrollPosition{{0, offset}}, Scroller{});
        if (parent) w.set_parent(e, *parent);
        return e;
    }
    engine::Entity child(engine::Entity parent) {
        const engine::Entity e = w.spawn(ui::ComputedNode{});
        w.set_parent(e, parent);
        return e;
    }
    float offset(engine::Entity e) { return w.get<ui::ScrollPosition>(e)->offset.y; }
    // One run with this wheel; the scrollers whose position was written.
    std::size_t run(float lines, std::vector<engine::Entity> hovered) {
        w.get_resource_mut<ui::HoverMap>()->hovered = std::move(hovered);
        engine::wheel_event(w, 0, lines);
        const std::uint64_t before = w.tick();
        w.advance_tick();
        engine::run_system(w, *system.system(), state);
        return engine::Query<engine::Entity, engine::Changed<ui::ScrollPosition>>(w, before, w.tick()).count();
    }
};

TEST(Scroll, OneLineIs32PixelsAndTheEndsStayClampedWithoutAWrite) {
    struct Case {
        float start, lines, want;
        std::size_t writes;
    };
    const std::vector<Case> cases{
        {0, -1, 32, 1},    // toward the bottom
        {100, 1, 68, 1},   // away from the user: toward the top
        {0, 1, 0, 0},      // at the top
        {800, -1, 800, 0}, // at the bottom (1000 - 200)
        {790, -1, 800, 1}, // clamped to the bottom
    };
    for (const Case& k : cases) {
        Scrolling s;
        const engine::Entity list = s.scroller(k.start);
        EXPECT_EQ(s.run(k.lines, {s.child(list)}), k.writes) << k.start << " " << k.lines;
        EXPECT_FLOAT_EQ(s.offset(list), k.want) << k.start << " " << k.lines;
    }
}

TEST(Scroll, OnlyTheInnermostScrollerMovesAndTwoPointersMoveTwo) {
    Scrolling s;
    const engine::Entity outer = s.scroller(0);
    const engine::Entity inner = s.scroller(0, outer);
    const engine::Entity button = s.child(inner);
    EXPECT_EQ(s.run(-1, {button}), 1u);  // the button blocks: nothing below it is hovered
    EXPECT_FLOAT_EQ(s.offset(inner), 32);
    EXPECT_FLOAT_EQ(s.offset(outer), 0);

    const engine::Entity other = s.scroller(0);
    EXPECT_EQ(s.run(-1, {button, s.child(other)}), 2u);
    EXPECT_FLOAT_EQ(s.offset(inner), 64);
    EXPECT_FLOAT_EQ(s.offset(other), 32);
    EXPECT_EQ(s.run(0, {button}), 0u) << "no wheel, nothing moves";
}

}  // namespace
