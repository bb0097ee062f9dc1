// The battle scene: the interpolated picture of the two frames around the
// play head, its copy discipline, and the five shared queries.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "engine/engine.h"

namespace {

using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using netclient::timeline::Timeline;
using namespace battle_test;
using sim::ids::UnitId;

// Checks how two frames and a play head become the scene's unit records, and what the scene's
// queries answer from them. Most refresh tests push frames into a Timeline, set the head and call
// refresh_from, which picks the pair around the head. The query tests skip the timeline and hand
// rebuild() a bracket of older frame, newer frame and the share between them. One test runs the
// refresh as a system in an app, to see when the Scene resource counts as changed.
Timeline timeline_of(std::vector<protocol::frame::Frame> frames, double head) {
    Timeline t;
    for (auto& f : frames) t.push(shared(std::move(f)));
    t.set_head(head);
    return t;
}

struct Seen {
    int changes = 0;
};
// A system's change check looks back to its own last run, so a changed scene adds one to the
// count, however many writes it had in between.
void probe(engine::Res<Scene> s, engine::ResMut<Seen> seen) {
    if (s.is_changed()) ++seen->changes;
}

TEST(SceneRefresh, EmptyTimelineLeavesContentAndChangeTickAlone) {
    engine::App app;
    Scene stale;
    // Content that an empty timeline could not produce, so a refresh that cleared or rebuilt the
    // scene would fail the comparison with stale below.
    stale.time = 7.5;
    stale.units.push_back(SceneUnit{.id = UnitId{3}});
    app.insert_resource(stale);
    app.insert_resource(Timeline{});
    app.insert_resource(Seen{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(client::battle::scene::refresh));
    // The explicit order lets the probe see a change in the frame that makes it; running first, it
    // would notice the pushed frame one update late.
    app.add_systems(engine::Update, ENGINE_SYSTEM(probe).after(ENGINE_SYSTEM(client::battle::scene::refresh)));
    app.update();  // the insertion itself counts once
    const int after_insert = app.world().resource<Seen>().changes;
    app.update();
    app.update();
    // Equal content is not enough: a refresh that took mutable access without writing anything new
    // could still mark the scene changed and wake the systems that watch it.
    EXPECT_EQ(app.world().resource<Seen>().changes, after_insert);
    EXPECT_EQ(app.world().resource<Scene>(), stale);

    // With a frame the refresh marks the scene changed.
    app.world().resource_mut<Timeline>()->push(shared(frame(5, {{1, unit_at(10, 10)}})));
    app.update();
    EXPECT_EQ(app.world().resource<Seen>().changes, after_insert + 1);
    EXPECT_EQ(app.world().resource<Scene>().units.size(), 1u);
}

struct UnitCase {
    const char* name;
    protocol::frame::UnitView older;  // kind 1 marks "absent from the older frame"
    // Decides whether the older frame holds the unit at all; when false, the older view is not put
    // into the frame.
    bool in_older;
    protocol::frame::UnitView newer;
    std::uint64_t older_tick, newer_tick;
    double head;
    // expected
    sim::Vec2 pos, step;
    bool moving;
    float speed, lift;
};

// Works on its own copy of the view. The lift is stored in tenths, so 20 comes out as 2.0 in the
// scene's units.
protocol::frame::UnitView tossed(protocol::frame::UnitView v, std::uint8_t lift, bool pinned = false) {
    v.lift = lift;
    v.pinned = pinned;
    return v;
}

TEST(SceneRefresh, UnitRecordsFollowTheRules) {
    // Head 11 between ticks 10 and 12 gives a share of 0.5: x from 10 to 12 lands on 11, and the
    // speed is 2 over 2 ticks, or 1 per tick. A lift of 20 in either frame is halved to 1.0, and
    // one airborne frame is enough to stop "moving" although the step is 2. For equal ticks the
    // gap counts as 1, so the step (3, 4) has speed 5 instead of a division by zero.
    const UnitCase cases[] = {
        {"walks half way", unit_at(10, 10), true, unit_at(12, 10), 10, 12, 11, {11, 10}, {2, 0}, true, 1.0f, 0},
        {"new in the newer frame stays put and rises with t", {}, false, tossed(unit_at(20, 5), 30), 10, 12, 11,
         {20, 5}, {20, 5}, false, 0, 1.5f},
        {"a centimetre is not moving", unit_at(10, 10), true, unit_at(10.01f, 10), 10, 11, 11, {10.01f, 10},
         {0.01f, 0}, false, 0, 0},
        {"airborne in the older frame", tossed(unit_at(10, 10), 20), true, unit_at(12, 10), 10, 12, 11, {11, 10},
         {2, 0}, false, 0, 1.0f},
        {"airborne in the newer frame", unit_at(10, 10), true, tossed(unit_at(12, 10), 20), 10, 12, 11, {11, 10},
         {2, 0}, false, 0, 1.0f},
        {"downed", unit_at(10, 10), true, tossed(unit_at(12, 10), 0, true), 10, 12, 11, {11, 10}, {2, 0}, false, 0,
         0},
        {"equal ticks count one tick", unit_at(10, 10), true, unit_at(13, 14), 10, 10, 10, {13, 14}, {3, 4}, true,
         5.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<protocol::frame::Frame> frames;
        frames.push_back(frame(c.older_tick, c.in_older ? std::vector<Placed>{{1, c.older}} : std::vector<Placed>{}));
        if (c.newer_tick != c.older_tick) frames.push_back(frame(c.newer_tick, {{1, c.newer}}));
        Timeline t = timeline_of(std::move(frames), c.head);
        Scene s;
        if (c.newer_tick == c.older_tick) {
            // Two distinct frames of one tick: build the bracket by hand.
            auto older = frame(c.older_tick, {{1, c.older}});
            auto newer = frame(c.newer_tick, {{1, c.newer}});
            // A share of 1 puts the unit at its newer place. Both frames end with this block while
            // the scene is read after it, so the unit records must not point into them.
            s.rebuild({&older, &newer, 1.0f}, c.head);
        } else {
            ASSERT_TRUE(client::battle::scene::refresh_from(s, t));
        }
        ASSERT_EQ(s.units.size(), 1u);
        const SceneUnit& u = s.units[0];
        EXPECT_NEAR(u.pos.x, c.pos.x, 1e-4);
        EXPECT_NEAR(u.pos.y, c.pos.y, 1e-4);
        EXPECT_NEAR(u.step.x, c.step.x, 1e-4);
        EXPECT_NEAR(u.step.y, c.step.y, 1e-4);
        EXPECT_EQ(u.moving, c.moving);
        EXPECT_NEAR(u.speed, c.speed, 1e-4);
        EXPECT_NEAR(u.lift, c.lift, 1e-5);
        EXPECT_EQ(u.id, UnitId{1});
        // Position and lift are interpolated, but the rest of the record is the newer frame's
        // view, even when the head is nearer to the older frame.
        EXPECT_EQ(u.view, c.newer);
        EXPECT_EQ(s.time, c.head);
    }
}

TEST(SceneRefresh, OneFrameIsBothFramesAndOlderOnlyUnitsLeave) {
    auto only = frame(40, {{2, tossed(unit_at(30, 40), 12)}, {5, unit_at(1, 2)}});
    // With the head on the only frame, that frame serves as both ends of the pair, so the step is
    // zero and the lift of 12 comes out undiminished as 1.2.
    Timeline t = timeline_of({only}, 40);
    Scene s;
    ASSERT_TRUE(client::battle::scene::refresh_from(s, t));
    ASSERT_EQ(s.units.size(), 2u);
    EXPECT_EQ(s.units[0].pos, (sim::Vec2{30, 40}));
    EXPECT_EQ(s.units[0].step, (sim::Vec2{0, 0}));
    EXPECT_FALSE(s.units[0].moving);
    EXPECT_NEAR(s.units[0].lift, 1.2f, 1e-5);

    // A unit of the older frame only is not in the scene.
    Timeline two = timeline_of({frame(10, {{1, unit_at(1, 1)}, {2, unit_at(2, 2)}}), frame(12, {{2, unit_at(3, 2)}})}, 11);
    ASSERT_TRUE(client::battle::scene::refresh_from(s, two));
    ASSERT_EQ(s.units.size(), 1u);
    EXPECT_EQ(s.units[0].id, UnitId{2});
    ASSERT_TRUE(s.frame);
    // The frame kept in the scene is the newer one of the pair, tick 12, though the head stands at
    // 11.
    EXPECT_EQ(s.frame->tick, 12u);
}

TEST(SceneRefresh, SamePairMovesUnitsInPlaceAndANewPairCopiesTheFrame) {
    auto f10 = frame(10, {{1, unit_at(0, 0)}});
    auto f12 = frame(12, {{1, unit_at(4, 0)}});
    // Only the middle frame has this structure, so finding it later tells which frame the scene
    // has copied.
    f12.structures.push_back(sim::ids::StructureId{9}, protocol::frame::StructureView{});
    // The share is 0.25 at head 10.5 and 0.75 at 11.5, which puts the unit at x = 1 and then x = 3
    // on its way from 0 to 4.
    Timeline t = timeline_of({f10, f12, frame(14, {{1, unit_at(8, 0)}, {3, unit_at(1, 1)}})}, 10.5);
    Scene s;
    ASSERT_TRUE(client::battle::scene::refresh_from(s, t));
    EXPECT_NEAR(s.units[0].pos.x, 1.0f, 1e-5);
    // Comparing this address after the second refresh shows that the unit list was neither
    // replaced nor reallocated while the pair stayed the same.
    const SceneUnit* before = s.units.data();
    t.set_head(11.5);
    ASSERT_TRUE(client::battle::scene::refresh_from(s, t));
    EXPECT_EQ(s.units.data(), before);  // same storage, moved in place
    EXPECT_NEAR(s.units[0].pos.x, 3.0f, 1e-5);
    EXPECT_EQ(s.time, 11.5);
    EXPECT_TRUE(s.structure(sim::ids::StructureId{9}));
    // Crosses into the pair of ticks 12 and 14, so the frame is copied anew: structure 9 leaves,
    // unit 3 arrives at its own place, and unit 1 is half way from 4 to 8.
    t.set_head(13);
    ASSERT_TRUE(client::battle::scene::refresh_from(s, t));
    ASSERT_EQ(s.units.size(), 2u);
    EXPECT_EQ(s.frame->tick, 14u);
    EXPECT_FALSE(s.structure(sim::ids::StructureId{9}));
    EXPECT_NEAR(s.units[0].pos.x, 6.0f, 1e-5);
    EXPECT_EQ(s.units[1].pos, (sim::Vec2{1, 1}));
}

TEST(SceneQueries, TargetAtUsesInterpolatedUnitsAndStoredStructures) {
    auto older = frame(10, {{1, unit_at(0, 0)}});
    auto newer = frame(12, {{1, unit_at(10, 0)}});
    protocol::frame::StructureView tower;
    tower.pos = protocol::frame::Pos::from_vec2({50, 60});
    older.structures.push_back(sim::ids::StructureId{7}, tower);
    tower.pos = protocol::frame::Pos::from_vec2({55, 60});
    newer.structures.push_back(sim::ids::StructureId{7}, tower);
    Scene s;
    s.rebuild({&older, &newer, 0.25f}, 10.5);
    // A quarter of the way from 0 to 10. The tower is not interpolated: it answers with the newer
    // frame's 55, not the 51.25 that the same share would give.
    EXPECT_EQ(s.target_at(sim::state::Target::unit(UnitId{1})), (sim::Vec2{2.5f, 0}));
    EXPECT_EQ(s.target_at(sim::state::Target::structure(sim::ids::StructureId{7})), (sim::Vec2{55, 60}));
    // An id that the scene does not hold gives no position rather than a default one.
    EXPECT_FALSE(s.target_at(sim::state::Target::unit(UnitId{2})));
    EXPECT_FALSE(s.target_at(sim::state::Target::structure(sim::ids::StructureId{1})));
}

TEST(SceneQueries, ObeysLooksAtTheKindOnly) {
    const auto& g = game();
    const std::uint16_t plain = kind_where([](const auto& d) { return !d.raised; });
    // The third unit's kind index equals the size of the name table, the first value out of range,
    // so a bounds check that is off by one would read past the end.
    auto f = frame(1, {{1, unit_at(1, 1, 0, plain)}, {2, unit_at(1, 1, 2, protocol::frame::no_kind)},
                       {3, unit_at(1, 1, 0, static_cast<std::uint16_t>(g.kinds.names().size()))}});
    Scene s;
    s.rebuild({&f, &f, 1.0f}, 1);
    EXPECT_TRUE(s.obeys(g, UnitId{1}));
    EXPECT_TRUE(s.obeys(g, UnitId{2}));  // unknown kind index
    EXPECT_TRUE(s.obeys(g, UnitId{3}));  // just past the table
    EXPECT_FALSE(s.obeys(g, UnitId{4}));  // not in the scene
    // The units come from the game data, which may hold no raised kind; looking for one first
    // keeps kind_where from searching for a kind that is not there.
    bool has_raised = false;
    for (const auto& [name, def] : g.world->data().units) has_raised = has_raised || def.raised;
    if (has_raised) {
        const std::uint16_t raised = kind_where([](const auto& d) { return d.raised; });
        auto r = frame(1, {{8, unit_at(1, 1, 0, raised)}});
        s.rebuild({&r, &r, 1.0f}, 1);
        EXPECT_EQ(s.obeys(g, UnitId{8}), s.binds_raised(g));
        EXPECT_FALSE(s.binds_raised(g));  // no hero, no cards
    }
    // A scene that was never rebuilt has no frame to look at, and the queries have to answer false
    // for it.
    Scene empty;
    EXPECT_FALSE(empty.binds_raised(g));
    EXPECT_FALSE(empty.can_level_up(g));
    // The scene holds either the first frame or the raised unit's frame by now, depending on the
    // game data; the answer is the same for both.
    EXPECT_TRUE(s.can_level_up(g));  // level 1 has a next level
}

TEST(SceneQueries, MeleeStrikerNearestWithinReachTiesToLowestId) {
    const auto& g = game();
    const std::uint16_t melee =
        kind_where([](const auto& d) { return d.stats.attacks.contains(data::model::unit::AttackMode::Melee); });
    const std::uint16_t ranged =
        kind_where([](const auto& d) { return !d.stats.attacks.contains(data::model::unit::AttackMode::Melee); });
    // Unit 100 is not in the frame at all: the query takes the goal's position from its argument
    // and uses the target only to match the strikers.
    const auto goal = sim::state::Target::unit(UnitId{100});
    auto striking = [&](float x, std::uint16_t kind, std::optional<sim::state::Target> target) {
        auto v = unit_at(x, 0, 1, kind);
        v.target = target;
        return v;
    };
    // Measured from x = 10, units 3 and 4 are both 2 away. Units 5, 6 and 7 are nearer, but one is
    // ranged, one strikes another target and one has none, so leaving out any of these filters
    // would change the winner.
    auto f = frame(1, {{3, striking(12, melee, goal)},
                       {4, striking(8, melee, goal)},  // tie with 3, higher id
                       {5, striking(11, ranged, goal)},
                       {6, striking(10.5f, melee, sim::state::Target::unit(UnitId{101}))},
                       {7, striking(10.5f, melee, std::nullopt)},
                       {9, striking(15, melee, goal)}});
    Scene s;
    s.rebuild({&f, &f, 1.0f}, 1);
    const auto* best = s.melee_striker(g, {goal, {10, 0}, 2.0f});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->id, UnitId{3});
    // Exactly at reach still counts; beyond it nobody strikes.
    const auto* far = s.melee_striker(g, {goal, {20, 0}, 5.0f});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->id, UnitId{9});
    EXPECT_FALSE(s.melee_striker(g, {goal, {30, 0}, 5.0f}));
}

}  // namespace
