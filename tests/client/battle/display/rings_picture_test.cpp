// Picking under a real renderer: a scripted click on an own unit draws its
// blue team ring round its feet, and an unpicked neighbour looks the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"

namespace {

namespace orders = client::battle::orders;

// Compares the mean colour of the same screen squares in one shot before the click and one after
// it, so only what the click changed counts.
TEST(RingsPicture, AClickedUnitGetsABlueRingAndItsNeighbourDoesNot) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto& w = app->world();
    auto own = [&] { return battle_test::units_of(w, 0); };
    battle_test::DrawnMatch drawn(*app, *match);
    drawn.settle([&] { return !own().empty(); });
    ASSERT_GE(own().size(), 2u);
    // The positions copied next place the camera, the click and both sampled squares, so the units
    // have to stay put from here on.
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;
    const auto units = own();
    const auto& rot = w.resource<client::view::ViewRotation>();
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
        cam->focus = rot.to_world(units[0].pos);
        cam->distance = 12;
    }
    // The view below is read from the camera's GlobalTransform, which has to catch up with the new
    // focus and distance first.
    for (int i = 0; i < 20; ++i) drawn.frame();

    orders::View view;
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = {c, at, {640, 360}};
    const auto foot = orders::to_screen(view, rot.to_world(units[0].pos));
    ASSERT_TRUE(foot);
    // The nearest other own unit on screen, for the unchanged region.
    std::optional<orders::Screen> other;
    // Stops at the first unit in list order that fits. The 30 px margin keeps its 25 px square
    // inside the picture: at x = 609 it ends at 634 of 640.
    for (std::size_t i = 1; i < units.size() && !other; ++i) {
        const auto s = orders::to_screen(view, rot.to_world(units[i].pos));
        if (s && std::hypot(s->first - foot->first, s->second - foot->second) > 60 && s->first > 30 &&
            s->first < 610 && s->second > 30 && s->second < 330)
            other = s;
    }
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto before = display_test::shoot(*app, dir / "rings_before.png");
    ASSERT_TRUE(before);

    w.resource_mut<client::battle::camera::VirtualCursor>()->position = *foot;
    // A frame runs between press and release, so the button is seen held and then let go.
    w.resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Left);
    drawn.frame();
    w.resource_mut<engine::Input<engine::MouseButton>>()->release(engine::MouseButton::Left);
    drawn.frame();
    drawn.frame();
    // Comparing the whole set also fails if a neighbour was picked along with the unit.
    EXPECT_EQ(w.resource<client::battle::units::Selection>().picked, std::set{units[0].id});
    auto after = display_test::shoot(*app, dir / "rings_after.png");
    ASSERT_TRUE(after);

    auto region = [](const display_test::Picture& p, orders::Screen s) {
        // The mean takes fractions of the picture: a foot at x = 320 gives 295/640 to 345/640.
        return p.mean((s.first - 25) / 640, (s.second - 25) / 360, (s.first + 25) / 640, (s.second + 25) / 360);
    };
    const auto b0 = region(*before, *foot), a0 = region(*after, *foot);
    // Blue is measured against red, so an even brightening does not pass. With blue 10 below red
    // before, it must end less than 8 below.
    EXPECT_GT(a0.b - a0.r, b0.b - b0.r + 2) << "before " << b0.r << " " << b0.b << ", after " << a0.r << " " << a0.b;
    // Only the ring shows: the see-through rest of its quad leaves the ground
    // as it was (no dark square of shadow or colour around the ring).
    EXPECT_GT(a0.g, 0.9 * b0.g) << "green before " << b0.g << ", after " << a0.g;
    // With no suitable neighbour in view this half is skipped, not failed.
    if (other) {
        const auto b1 = region(*before, *other), a1 = region(*after, *other);
        EXPECT_NEAR(a1.b, b1.b, 1.5);
        EXPECT_NEAR(a1.r, b1.r, 1.5);
    }
}

}  // namespace
