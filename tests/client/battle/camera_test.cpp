// The strategy camera's maths: panning speed, zoom limits, the island round
// trip, Home, the swoop, the map square, and the ground under the cursor.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/keymap/keymap.h"

namespace {

namespace cam = client::battle::camera;
using cam::Controls;
using cam::RtsCamera;

// Sets the current and the saved distance alike, so a test starts from a settled zoom with no
// older one left to return to.
RtsCamera at(float distance) {
    RtsCamera c;
    c.distance = c.saved_distance = distance;
    return c;
}

TEST(CameraSteering, PanSpeedFollowsTheDistanceAndIsNotFasterDiagonally) {
    struct Case {
        float distance, speed;
    };
    for (auto c : {Case{36, 39.6f}, Case{12, 13.2f}, Case{60, 66.0f}}) {
        RtsCamera r = at(c.distance);
        // After the controls come the seconds passed, the home focus and the distance used on the
        // island. The pan speed is 1.1 times the camera distance per second, so 36 m gives 39.6 m
        // in this one-second step.
        cam::steer_fields(r, Controls{.h = 1}, 1.0f, {}, 90);
        EXPECT_NEAR(r.focus.x, c.speed, 1e-3) << c.distance;
    }
    RtsCamera diagonal = at(36);
    cam::steer_fields(diagonal, Controls{.h = 1, .v = -2}, 0.5f, {}, 90);  // key and edge up together
    // Half a second at 39.6 m/s is 19.8 m along the diagonal. The direction is scaled to length 1
    // first, so neither two axes at once nor a doubled input makes the camera faster.
    EXPECT_NEAR(std::hypot(diagonal.focus.x, diagonal.focus.z), 19.8f, 1e-3);
    RtsCamera still = at(36);
    // With no input there is no direction to normalise; a division by its zero length would leave
    // NaN in the focus for good.
    cam::steer_fields(still, Controls{.h = 0, .v = 0}, 1.0f, {}, 90);
    EXPECT_EQ(still.focus, (engine::Vec3{}));
}

TEST(CameraSteering, KeysCancelAndEdgesAdd) {
    engine::Input<engine::Key> keys;
    keys.press(engine::Key::Up);
    keys.press(engine::Key::Down);
    const auto map = client::keymap::Keymap::standard();
    render::Window w;
    w.physical_width = 1280;
    w.physical_height = 720;
    auto c = cam::read_controls(map, keys, 0, &w, engine::CursorPosition{{{640, 3}}});
    EXPECT_EQ(c.v, -1);  // up and down cancel, the top edge remains
    EXPECT_EQ(c.h, 0);
    // Losing focus turns off edge panning, so a cursor resting at the border does not move the
    // view. The two held keys still cancel to 0.
    w.focused = false;
    c = cam::read_controls(map, keys, 0, &w, engine::CursorPosition{{{640, 3}}});
    EXPECT_EQ(c.v, 0);
    keys.clear_edges();
    keys.press(engine::Key::Space);
    // A missing window and cursor just mean no edge panning; keys and wheel are read all the same.
    c = cam::read_controls(map, keys, 1.5f, nullptr, {});
    EXPECT_TRUE(c.home);
    EXPECT_FALSE(c.island);
    EXPECT_EQ(c.wheel, 1.5f);
}

TEST(CameraSteering, WheelZoomsWithinTheLimitsUnlessUnbounded) {
    RtsCamera r = at(36);
    // One wheel unit moves the camera by 2 m, whatever the frame time, which is 0 here: 36 - 2 =
    // 34, then 34 - 7 = 27. Large deltas stop at 12 and 60 m.
    cam::steer_fields(r, Controls{.wheel = 1}, 0, {}, 90);
    EXPECT_EQ(r.distance, 34.0f);
    cam::steer_fields(r, Controls{.wheel = 3.5f}, 0, {}, 90);  // a pixel delta counts twice too
    EXPECT_EQ(r.distance, 27.0f);
    cam::steer_fields(r, Controls{.wheel = 100}, 0, {}, 90);
    EXPECT_EQ(r.distance, 12.0f);
    cam::steer_fields(r, Controls{.wheel = -100}, 0, {}, 90);
    EXPECT_EQ(r.distance, 60.0f);
    // Without the normal limits the same 2 m step leads outside them on both sides: 60 + 20 = 80,
    // then 80 - 72 = 8.
    r.unbounded = true;
    cam::steer_fields(r, Controls{.wheel = -10}, 0, {}, 90);
    EXPECT_EQ(r.distance, 80.0f);
    cam::steer_fields(r, Controls{.wheel = 36}, 0, {}, 90);
    EXPECT_EQ(r.distance, 8.0f);
}

TEST(CameraSteering, IslandRoundTripAndHomeFromTheIsland) {
    RtsCamera r = at(30);
    r.focus = {10, 0, -20};
    // The calls in this test build on each other: the island control is a toggle, and the
    // battlefield focus and distance are put aside on the way in for the return.
    cam::steer_fields(r, Controls{.island = true}, 0, {}, 120);
    EXPECT_TRUE(r.on_island);
    EXPECT_EQ(r.focus, cam::island_focus);
    EXPECT_EQ(r.distance, 120.0f);  // one frame at the island distance
    EXPECT_EQ(r.pitch, cam::island_pitch);
    EXPECT_EQ(r.fov, cam::island_fov);
    cam::steer_fields(r, Controls{}, 0, {}, 120);
    EXPECT_EQ(r.distance, 90.0f);  // cut to the island limit from the next frame
    // Zooming on the island must not leak into the battlefield: the way back restores the 30 m
    // from before the trip, not the island's zoom.
    cam::steer_fields(r, Controls{.wheel = 5}, 0, {}, 120);
    cam::steer_fields(r, Controls{.island = true}, 0, {}, 120);
    EXPECT_FALSE(r.on_island);
    EXPECT_EQ(r.focus, (engine::Vec3{10, 0, -20}));
    EXPECT_EQ(r.distance, 30.0f);
    EXPECT_EQ(r.pitch, cam::battle_pitch);

    cam::steer_fields(r, Controls{.island = true}, 0, {}, 50);
    // Home also ends the island view. The focus goes to the home point and not to the one put
    // aside, while the distance still comes back from before the trip.
    cam::steer_fields(r, Controls{.home = true}, 0, {5, 0, 7}, 50);
    EXPECT_FALSE(r.on_island);
    EXPECT_EQ(r.focus, (engine::Vec3{5, 0, 7}));
    EXPECT_EQ(r.distance, 30.0f);
    EXPECT_EQ(r.fov, cam::battle_fov);
    // Home on the battlefield keeps the zoom.
    r.distance = 44;
    cam::steer_fields(r, Controls{.home = true}, 0, {1, 0, 1}, 50);
    EXPECT_EQ(r.distance, 44.0f);
}

TEST(CameraSteering, TheFocusStaysInTheMapSquare) {
    RtsCamera r = at(60);
    // At 60 m the camera covers 66 m a second, about 46.7 m along each axis on the diagonal. Three
    // steps reach the edge at 120 m and six cross the whole square, so 20 are ample in both
    // directions.
    for (int i = 0; i < 20; ++i) cam::steer_fields(r, Controls{.h = 1, .v = 1}, 1.0f, {}, 90);
    EXPECT_EQ(r.focus.x, 120.0f);
    EXPECT_EQ(r.focus.z, 120.0f);
    for (int i = 0; i < 20; ++i) cam::steer_fields(r, Controls{.h = -1, .v = -1}, 1.0f, {}, 90);
    EXPECT_EQ(r.focus.x, -120.0f);
    EXPECT_EQ(r.focus.z, -120.0f);
}

TEST(CameraSwoop, RaisesAndPullsBackThenSettlesAlongACube) {
    RtsCamera r = at(36);
    const auto rest = r.swooped(0);
    EXPECT_NEAR(rest.translation.y, std::sin(cam::battle_pitch) * 36, 1e-4);
    EXPECT_NEAR(rest.translation.z, std::cos(cam::battle_pitch) * 36, 1e-4);
    const auto full = r.swooped(1);
    // A full swoop raises the camera by 14 degrees (0.2443461 rad) and pulls it back to 1.55 times
    // its distance, here 55.8 m.
    const float e = cam::battle_pitch + 0.2443461f, d = 36 * 1.55f;
    EXPECT_NEAR(full.translation.y, std::sin(e) * d, 1e-3);
    EXPECT_NEAR(full.translation.z, std::cos(e) * d, 1e-3);
    // Looking at the focus: local −z points from the eye to it.
    const auto fwd = full.rotation.rotate({0, 0, -1});
    EXPECT_NEAR(fwd.y, -std::sin(e), 1e-4);
    EXPECT_NEAR(fwd.z, -std::cos(e), 1e-4);
    r.pitch = 1.4f;
    // 1.4 + 0.244 = 1.644 rad would carry the eye over the top and past the focus, so the
    // elevation stops at 1.4835 rad.
    EXPECT_NEAR(r.swooped(1).translation.y, std::sin(1.4835298f) * d, 1e-3);  // capped at 85°

    cam::Swoop s;
    EXPECT_EQ(cam::swoop_at(s, false, 5.0f), 0.0f);  // nothing plays at start
    // The swoop starts when the flag turns true and keeps that time in its state, so these calls
    // must run in time order. It lasts 0.7 s and falls as the cube of what remains: halfway, at
    // 10.35, that is 0.5³ = 0.125.
    EXPECT_EQ(cam::swoop_at(s, true, 10.0f), 1.0f);
    EXPECT_NEAR(cam::swoop_at(s, true, 10.35f), 0.125f, 1e-5);
    EXPECT_NEAR(cam::swoop_at(s, true, 10.7f), 0.0f, 1e-9);
    EXPECT_EQ(cam::swoop_at(s, true, 11.0f), 0.0f);

    auto [hw, hd] = at(36).ground_half_extent();
    EXPECT_NEAR(hw, 1.7777778f * std::tan(cam::battle_fov / 2) * 36, 1e-4);
    // The view meets the ground at a slant, so the half depth is the half height of the view
    // divided by the sine of the pitch. The width lies across the slant and takes just the 16:9
    // aspect.
    EXPECT_NEAR(hd, std::tan(cam::battle_fov / 2) * 36 / std::sin(cam::battle_pitch), 1e-4);
}

TEST(CameraPointer, GroundUnderTheCursorAndTheRaysThatHaveNone) {
    RtsCamera r = at(36);
    const auto tf = r.transform();
    const auto g = engine::GlobalTransform::from(tf);
    render::Camera3d camera;
    camera.projection = render::Perspective{cam::battle_fov, 0.1f, 1000};
    // The cursor is in the middle of the viewport, so its ray runs along the view axis and must
    // hit the focus, here the origin.
    auto centre = cam::cursor_ground(camera, g, {640, 360}, {320, 180}, 0);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 0, 1e-3);
    EXPECT_NEAR(centre->y, 0, 1e-4);
    EXPECT_NEAR(centre->z, 0, 1e-3);
    // A point lower on the screen is nearer the camera (+z).
    auto low = cam::cursor_ground(camera, g, {640, 360}, {320, 300}, 0);
    ASSERT_TRUE(low);
    EXPECT_GT(low->z, 0.5f);

    // Level and upward rays meet no ground; neither does a degenerate viewport.
    engine::Transform level;
    level.translation = {0, 10, 0};
    // An unrotated camera looks along -z, so the centre ray runs parallel to the ground, and the
    // one near the top edge climbs away from it.
    EXPECT_FALSE(cam::cursor_ground(camera, engine::GlobalTransform::from(level), {640, 360}, {320, 180}, 0));
    EXPECT_FALSE(cam::cursor_ground(camera, engine::GlobalTransform::from(level), {640, 360}, {320, 10}, 0));
    EXPECT_FALSE(cam::cursor_ground(camera, g, {0, 0}, {0, 0}, 0));
    engine::Transform broken = tf;
    // Comparisons with NaN are false, so a check for a negative distance alone would let this ray
    // through; the result has to be tested for being finite.
    broken.translation.x = std::nanf("");
    EXPECT_FALSE(cam::cursor_ground(camera, engine::GlobalTransform::from(broken), {640, 360}, {320, 180}, 0));

    // The cursor is in logical units: 200 x 100 physical pixels at scale 2 make a window of 50 by
    // 100 reversed, that is 100 wide and 50 high. The range is half open, so x = 100 already lies
    // outside.
    render::Window w;
    w.physical_width = 200;
    w.physical_height = 100;
    w.scale_factor_override = 2.0f;
    EXPECT_EQ(cam::cursor_of(&w, {}, {{{50, 20}}}), (std::pair<float, float>{50, 20}));
    EXPECT_FALSE(cam::cursor_of(&w, {}, {{{100, 20}}}));  // past the logical width
    EXPECT_FALSE(cam::cursor_of(nullptr, {}, {{{1, 1}}}));
    // A position in the second argument is used even without a window, where the ordinary cursor
    // above gives nothing.
    EXPECT_EQ(cam::cursor_of(nullptr, {{{7, 8}}}, {}), (std::pair<float, float>{7, 8}));
}

TEST(CameraHome, TheMeanOfTheSeatsPillarsAndWonder) {
    const auto& g = battle_test::game();
    client::view::ViewRotation rot;
    rot.centre = g.world->map().centre;
    client::net::MatchInfo info;
    info.seat = 0;
    const auto& base = g.world->map().bases.front();
    // The wonder counts as one point beside the spawn pads, hence the + 1 in the divisor. The mean
    // is taken in match space and then turned into world space as a single point.
    float x = base.wonder.x, y = base.wonder.y;
    for (auto p : base.spawn_pads) x += p.x, y += p.y;
    const float n = static_cast<float>(base.spawn_pads.size() + 1);
    const auto want = rot.to_world({x / n, y / n});
    const auto home = cam::home(rot, info, g);
    EXPECT_NEAR(home.x, want.x, 1e-4);
    EXPECT_NEAR(home.z, want.z, 1e-4);
    // No base belongs to this seat, so home falls back to the world origin and does not read past
    // the list of bases.
    info.seat = 9;
    EXPECT_EQ(cam::home(rot, info, g), (engine::Vec3{}));
}

}  // namespace
