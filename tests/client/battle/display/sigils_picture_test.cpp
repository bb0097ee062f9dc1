// Power sigils under a real renderer on a flat ground: an armed point
// power lays a green disc under the pointer, and a cast blooms a sigil
// that is gone 1.1 s later. The pictures are kept for a person to look at.
#include <gtest/gtest.h>

#include <chrono>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/sigils/sigils.h"
#include "display_helpers.h"
// Last: it opens the client's render namespace.
#include "client/battle/sigils/cast.h"

namespace {

namespace orders = client::battle::orders;
namespace sg = client::battle::sigils;

// These are also the row stride and the clipping bounds in the two counters below, so the shots
// they read must have exactly this size.
constexpr int width = 640, height = 360;

// Counts pixels that gained green and are now mainly green, within `half` pixels of the point and
// clipped to the picture. From (90, 100, 80), a change to (95, 140, 85) counts, while (130, 140,
// 120) does not, since green leads red by only 10.
std::size_t greener(const display_test::Picture& was, const display_test::Picture& is, orders::Screen at, int half) {
    std::size_t n = 0;
    for (int y = std::max(0, int(at.second) - half); y < std::min(height, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x < std::min(width, int(at.first) + half); ++x) {
            // Four bytes a pixel, row by row: x = 10, y = 2 starts at byte (2 * 640 + 10) * 4 =
            // 5160.
            const std::size_t i = (std::size_t(y) * width + x) * 4;
            const int g0 = was.rgba[i + 1], r = is.rgba[i], g = is.rgba[i + 1], b = is.rgba[i + 2];
            n += g > g0 + 25 && g > r + 20 && g > b + 20;
        }
    return n;
}

// Counts pixels whose red, green and blue moved by more than 40 in sum, in either direction. A
// shift of 14 in each gives 42 and counts; 13 in each gives 39 and does not. Alpha is left out.
std::size_t changed(const display_test::Picture& was, const display_test::Picture& is, orders::Screen at, int half) {
    std::size_t n = 0;
    for (int y = std::max(0, int(at.second) - half); y < std::min(height, int(at.second) + half); ++y)
        for (int x = std::max(0, int(at.first) - half); x < std::min(width, int(at.first) + half); ++x) {
            const std::size_t i = (std::size_t(y) * width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(is.rgba[i + c]) - int(was.rgba[i + c]));
            n += d > 40;
        }
    return n;
}

TEST(SigilsPicture, AnArmedPowerShowsItsDiscAndACastBlooms) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto& w = app->world();
    std::string point;
    // The empty check keeps the first match while the loop runs on. A linger of 0 is required
    // because the end of the test expects the spot to be nearly clear again.
    for (const auto& [name, p] : battle_test::game().world->data().powers)
        if (p.target == data::model::progression::PowerTarget::Point && sg::linger_of(battle_test::game().world->data(), name) == 0 && point.empty())
            point = name;
    ASSERT_FALSE(point.empty());
    app->insert_resource(client::battle::land::Land::flat(-300, -300, 1201, 0.0f));
    // Time moves only when `frame` advances this clock, so the bloom's age is the number of frames
    // times 20 ms, however long a shot takes.
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    auto frame = [&](int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app->update();
        render::draw_frame(w);
    };
    const auto& rot = w.resource<client::view::ViewRotation>();
    const sim::Vec2 goal = rot.centre;
    for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
        cam->focus = rot.to_world(goal);
        cam->distance = 16;
    }
    for (int i = 0; i < 10; ++i) frame(20);
    orders::View view;
    for (auto [c, at] : w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
        view = {c, at, {float(width), float(height)}};
    const auto spot = orders::to_screen(view, rot.to_world(goal));
    ASSERT_TRUE(spot);
    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);

    auto before = display_test::shoot(*app, dir / "sigil_before.png");
    ASSERT_TRUE(before);
    {
        // The block ends this mutable handle before the frames below run systems that use the
        // pointer.
        auto p = w.resource_mut<orders::Pointer>();
        p->mode = orders::Mode::cast(point);
        p->forced = goal;
    }
    for (int i = 0; i < 4; ++i) frame(20);
    auto armed = display_test::shoot(*app, dir / "sigil_armed.png");
    ASSERT_TRUE(armed);
    // The square holds 80 by 80 = 6400 pixels, so a little over one percent of them must turn
    // green.
    EXPECT_GT(greener(*before, *armed, *spot, 40), 80u);

    // Disarmed before the cast so that the disc is not in the reference shot, against which both
    // later shots are measured.
    w.resource_mut<orders::Pointer>()->mode = orders::Mode::normal();
    for (int i = 0; i < 2; ++i) frame(20);
    auto disarmed = display_test::shoot(*app, dir / "sigil_disarmed.png");
    ASSERT_TRUE(disarmed);
    sim::event::Event::PowerCast c;
    c.seat = 0;
    c.power = point;
    c.at = goal;
    // The cast goes straight into the message queue, so no match has to run.
    w.resource_mut<engine::Messages<client::net::GameEvent>>()->write({sim::event::Event{c}, 1});
    for (int i = 0; i < 10; ++i) frame(20);  // 0.2 s into the bloom
    auto bloomed = display_test::shoot(*app, dir / "sigil_bloom.png");
    ASSERT_TRUE(bloomed);
    EXPECT_GT(changed(*disarmed, *bloomed, *spot, 60), 80u);
    // With the ten frames before, this makes 60 * 20 ms = 1.2 s since the cast.
    for (int i = 0; i < 50; ++i) frame(20);  // past 1.1 s
    auto gone = display_test::shoot(*app, dir / "sigil_gone.png");
    ASSERT_TRUE(gone);
    // The cast's own sparks may still drift; the sigil is gone.
    EXPECT_EQ(w.query<const sg::Bloom>().count(), 0u);
    // The division is whole: if 301 pixels changed in the bloom, at most 149 may still differ.
    EXPECT_LT(changed(*disarmed, *gone, *spot, 60), changed(*disarmed, *bloomed, *spot, 60) / 2);
}

}  // namespace
