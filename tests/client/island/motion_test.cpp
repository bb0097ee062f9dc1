// The avatars' motion toward their journeys and the floating labels.
#include "client/island/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "battle_helpers.h"
#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace {

namespace island = client::island;
namespace layout = client::island::layout;
namespace isl = sim::map::island;
using engine::Vec3;
using State = sim::state::AvatarState;
using battle_test::game;

// Leaves stroll_point at its default, so the avatar's place follows from the spot, the level and
// the seat alone. A test that wants a stroll sets the point on the returned view.
protocol::frame::PlayerView standing_at_centre(std::uint8_t seat, std::uint32_t level = 1) {
    protocol::frame::PlayerView p;
    p.seat = seat;
    p.avatar = State{State::Standing{isl::Spot{isl::Spot::Centre{level}}}};
    return p;
}

// Asks the layout for the place at time 0, the same time the callers hand to move_one, so both
// work from one target.
Vec3 target_of(const protocol::frame::PlayerView& p) {
    return layout::avatar_place(game(), {p.avatar, p.stroll_point}, p.seat, 0);
}

float dist(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Runs a single frame of 1/60 s from a known gap and measures how far the avatar got. A middling
// gap closes at a capped speed, a large one in one jump, and a tiny one is left alone.
TEST(AvatarMotion, CatchesUpAtOneAndAFifteenthTheWalkingSpeedAndSnapsFromAfar) {
    const float u = game().world->data().map.island.avatar_speed_mps;
    const auto p = standing_at_centre(1);
    const Vec3 t = target_of(p);
    struct Case { float behind; float moved; };
    // At 10 m behind, the step is 1.15 times the walking speed for one frame. At 31 m the whole
    // gap goes at once. At 0.0005 m the avatar stays put.
    for (const Case c : {Case{10, 1.15f * u / 60}, Case{31, 31}, Case{0.0005f, 0}}) {
        engine::Transform tf;
        tf.translation = t - Vec3{c.behind, 0, 0};
        island::Strolls strolls;
        island::move_one(game(), p, 0, 1.0f / 60, true, tf, strolls);
        // Measured from the starting place, not from the target. The tolerance of 0.0001 is
        // smaller than the 0.0005 m gap, so closing that gap would fail the third case.
        EXPECT_NEAR(dist(tf.translation, t - Vec3{c.behind, 0, 0}), c.moved, 1e-4f) << c.behind;
    }
    // A not-a-number place snaps onto the target.
    engine::Transform lost;
    // Ordered comparisons with a not-a-number are false, so a plain "farther than the limit" test
    // would let such a place through, and stepping from it would keep it broken for good.
    lost.translation = {NAN, 0, 0};
    island::Strolls strolls;
    island::move_one(game(), p, 0, 1.0f / 60, true, lost, strolls);
    EXPECT_EQ(lost.translation, t);
}

// Both kinds of avatar start at rest but turned by 1.2 rad, so a change of rotation can come only
// from the turning back.
TEST(AvatarMotion, CapsulesFloatAndKeepTheirTurnWhileDressedAvatarsTurnBack) {
    const auto p = standing_at_centre(2);
    const Vec3 t = target_of(p);
    const engine::Quat turned = engine::Quat::from_axis_angle({0, 1, 0}, 1.2f);
    for (const bool dressed : {false, true}) {
        engine::Transform tf;
        // A capsule rests capsule_lift above the layout's place and a dressed avatar right on it.
        // Starting at that height leaves no gap to close.
        tf.translation = t + Vec3{0, dressed ? 0.0f : island::capsule_lift, 0};
        tf.rotation = turned;
        island::Strolls strolls;
        const auto m = island::move_one(game(), p, 0, 1.0f / 60, dressed, tf, strolls);
        EXPECT_FALSE(m.may_turn);
        // The literal 0.9 pins the value of capsule_lift, which the start above takes from the
        // constant itself.
        EXPECT_NEAR(tf.translation.y, t.y + (dressed ? 0 : 0.9f), 1e-5f);
        if (dressed) {
            // One frame has to make the turn smaller but need not finish it: the y part starts at
            // sin(0.6), about 0.56, and has to shrink.
            EXPECT_LT(std::fabs(tf.rotation.y), std::fabs(turned.y));
            EXPECT_EQ(island::gait(m), island::Gait::Idle);
        } else {
            // Compared exactly, since a capsule's rotation must not be written with even a
            // slightly different value.
            EXPECT_EQ(tf.rotation, turned);
        }
    }
    // A far-off jump does not turn either.
    engine::Transform far;
    // 40 m is more than the 31 m that already snaps in the catch-up test, so this move is a jump
    // with no walking direction to face.
    far.translation = t + Vec3{40, 0, 0};
    island::Strolls strolls;
    island::move_one(game(), p, 0, 1.0f / 60, false, far, strolls);
    EXPECT_EQ(far.rotation, engine::Quat::identity());
}

TEST(AvatarMotion, ATeleportingAvatarWaitsAtTheLegsStartPlayingTheAttack) {
    protocol::frame::PlayerView p;
    p.seat = 0;
    const double rate = game().world->tick_rate();
    p.avatar = State{State::Walking{isl::Spot{isl::Spot::Centre{2}}, isl::Spot{isl::Spot::Centre{4}}, 1000, std::nullopt}};
    // Time counts in ticks here, so this is half a second before the tick 1000 named in the walk.
    const double time = 1000 - 0.5 * rate;
    const auto j = layout::avatar_journey(game(), {p.avatar, p.stroll_point}, 0, time);
    // Stops the test if the layout no longer teleports at this moment, because the checks below
    // would then say nothing about teleporting.
    ASSERT_TRUE(j.teleport);
    engine::Transform tf;
    // Starting on the journey's own position leaves no gap, so the exact comparison at the end
    // shows that the wait adds no drift.
    tf.translation = j.position;
    island::Strolls strolls;
    const auto m = island::move_one(game(), p, time, 1.0f / 60, true, tf, strolls);
    EXPECT_EQ(island::gait(m), island::Gait::Teleport);
    EXPECT_EQ(tf.translation, j.position);
}

// Follows one stroll record through its life: made by the first frame that sees a stroll point,
// used until the goal is reached, and dropped once the view has no stroll point.
TEST(AvatarMotion, AStrollFollowsItsPlanAndEndsOnThePoint) {
    protocol::frame::PlayerView p = standing_at_centre(0, 2);
    p.stroll_point = sim::Vec2{2, 3};
    const Vec3 goal = island::stroll_point(game(), 2, {2, 3});
    engine::Transform tf;
    // Starts on the hub of level II at capsule height, because this avatar is moved with dressed
    // set to false. The goal below gets the same lift.
    tf.translation = island::stroll_point(game(), 2, {0, 0}) + Vec3{0, island::capsule_lift, 0};
    island::Strolls strolls;
    const auto first = island::move_one(game(), p, 0, 1.0f / 60, false, tf, strolls);
    EXPECT_TRUE(first.walking);
    ASSERT_TRUE(strolls.contains(0));
    // The time argument stays 0 while 600 steps of 1/60 s, ten seconds in all, go by. The stroll
    // therefore has to advance by the frame step and not by the scene's time.
    for (int i = 0; i < 600; ++i) island::move_one(game(), p, 0, 1.0f / 60, false, tf, strolls);
    EXPECT_LT(dist(tf.translation, goal + Vec3{0, island::capsule_lift, 0}), 1e-3f);
    // Back at a spot the stroll record goes.
    island::move_one(game(), standing_at_centre(0, 2), 0, 1.0f / 60, false, tf, strolls);
    EXPECT_FALSE(strolls.contains(0));
}

// A label's corner lies 30 px left of and 10 px above its screen point, so (400, 300) gives (370,
// 290). Each seat lifts it by another 15 px, which puts seat 3 at 245. A label without a seat gets
// no lift.
TEST(IslandLabels, NameLabelsStackByTheirSeat) {
    const island::Label zero{{}, 0}, three{{}, 3}, fixed{{1, 2, 3}, std::nullopt};
    const auto a = island::label_corner({400, 300}, zero), b = island::label_corner({400, 300}, three);
    EXPECT_EQ(a, (std::pair{370.0f, 290.0f}));
    EXPECT_EQ(a.second - b.second, 45.0f);
    EXPECT_EQ(island::label_corner({400, 300}, fixed), (std::pair{370.0f, 290.0f}));
}

// Sends a pixel down to the ground and projects the point back, so the two functions check each
// other. The last point has the eye's height but lies 70 m behind it, as the eye looks toward
// negative z.
TEST(IslandLabels, ProjectionIsTheViewRayTurnedRound) {
    render::Camera3d camera;
    camera.projection = render::Perspective{};
    engine::Transform eye;
    eye.translation = {3, 20, 1530};
    eye.rotation = engine::Quat::from_axis_angle({1, 0, 0}, -0.8f);
    const auto at = engine::GlobalTransform::from(eye);
    const std::pair<float, float> view{1280, 720};
    // The centre pixel alone would pass even with a mirrored axis or a wrong aspect ratio, so an
    // off-centre pixel is tried as well.
    for (const std::pair<float, float> screen : {std::pair{640.0f, 360.0f}, std::pair{100.0f, 600.0f}}) {
        const auto ground = client::battle::camera::cursor_ground(camera, at, view, screen, 0.6f);
        ASSERT_TRUE(ground);
        const auto back = island::project(camera, at, view, *ground);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->first, screen.first, 0.05f);
        EXPECT_NEAR(back->second, screen.second, 0.05f);
    }
    // Behind the eye there is nothing to show.
    EXPECT_FALSE(island::project(camera, at, view, {3, 20, 1600}));
}

}  // namespace

namespace {

TEST(IslandLabels, HideOffTheIslandAndComeBackInPlace) {
    engine::App app;
    battle_test::battle_app(app, 0);
    {
        auto info = app.world().resource_mut<client::net::MatchInfo>();
        // Seats 0 and 3 leave a gap in the numbering, which shows that labels stack by seat number
        // and not by their order in the lineup.
        for (std::uint8_t s : {0, 3}) info->lineup.push_back({s, "P" + std::to_string(s), {}, false});
    }
    app.add_plugin(client::island::IslandPlugin{});
    battle_test::enter(app, client::states::AppState::InGame);
    // No swoop on the switches: the labels are compared at rest.
    std::vector<engine::Entity> swooping;
    // The entities are gathered first and changed after the loop, so that no component is removed
    // while the query is being walked.
    for (auto [e, s] : app.world().query<engine::Entity, const client::battle::camera::Swoop>()) {
        (void)s;
        swooping.push_back(e);
    }
    for (auto e : swooping) app.world().remove<client::battle::camera::Swoop>(e);
    // Sets focus, distance and pitch along with the switch, so both visits to the island have the
    // same view and the labels can be compared.
    auto set_island = [&](bool on) {
        for (auto [cam] : app.world().query<client::battle::camera::RtsCamera>()) {
            auto& c = cam.get();
            c.on_island = on;
            c.focus = {0, 0, 1500};
            c.distance = 30;
            c.pitch = client::battle::camera::island_pitch;
        }
    };
    // Returns copies keyed by seat, so an earlier result stays a snapshot while the app runs on.
    // Labels without a seat are left out.
    auto names = [&] {
        std::map<std::uint8_t, std::pair<render::Visibility, ui::Node>> out;
        for (auto [l, node, vis] : app.world().query<const island::Label, const ui::Node, const render::Visibility>())
            if (l.seat) out[*l.seat] = {vis, node};
        return out;
    };
    set_island(true);
    for (int i = 0; i < 3; ++i) app.update();
    auto shown = names();
    ASSERT_EQ(shown.size(), 2u);
    for (auto& [seat, v] : shown) EXPECT_NE(v.first, render::Visibility::hidden) << int(seat);
    ASSERT_TRUE(shown[0].second.top && shown[3].second.top);
    // Three seats at 15 px each make 45 px, with seat 0 lower on the screen and so with the larger
    // top value.
    EXPECT_NEAR(shown[0].second.top->value - shown[3].second.top->value, 45.0f, 1e-3f);

    set_island(false);
    app.update();
    for (auto& [seat, v] : names()) EXPECT_EQ(v.first, render::Visibility::hidden) << int(seat);

    set_island(true);
    for (int i = 0; i < 3; ++i) app.update();
    auto back = names();
    for (auto& [seat, v] : back) {
        EXPECT_NE(v.first, render::Visibility::hidden);
        // Compares the whole layout node with the first visit, so a label that comes back with a
        // stale or shifted place fails.
        EXPECT_EQ(v.second, shown[seat].second);
    }
}

}  // namespace
