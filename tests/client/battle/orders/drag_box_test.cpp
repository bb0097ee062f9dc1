// The drag box: when it shows and where its border and fill lie.
#include "client/battle/orders/drag_box.h"

#include <gtest/gtest.h>

namespace {

namespace orders = client::battle::orders;
using orders::Mode;
using orders::Rect;

// The threshold is strict: 110 - 100 = 10 shows nothing, while 10.25 gives a box even though its
// height is 0.
TEST(DragRect, ShowsOnlyPastTheThresholdWithNothingArmed) {
    struct Case {
        const char* name;
        std::optional<orders::Screen> press;
        bool held;
        std::optional<orders::Screen> cursor;
        Mode mode;
        std::optional<Rect> want;
    };
    // Press and cursor may be any two opposite corners. From (300, 200) to (100, 150) the box
    // starts at the smaller coordinates, 100 and 150, and measures 200 by 50. The rows after that
    // one keep these points and change one input each, so each shows that its condition alone
    // suppresses the box.
    const Case cases[] = {
        {"ten pixels is no drag", orders::Screen{100, 100}, true, orders::Screen{110, 100}, Mode::normal(), {}},
        {"just past ten pixels", orders::Screen{100, 100}, true, orders::Screen{110.25f, 100}, Mode::normal(),
         Rect{100, 100, 10.25f, 0}},
        {"corners in any order", orders::Screen{300, 200}, true, orders::Screen{100, 150}, Mode::normal(),
         Rect{100, 150, 200, 50}},
        {"an armed mode shows no box", orders::Screen{300, 200}, true, orders::Screen{100, 150}, Mode::rally(), {}},
        {"released", orders::Screen{300, 200}, false, orders::Screen{100, 150}, Mode::normal(), {}},
        {"no press", std::nullopt, true, orders::Screen{100, 150}, Mode::normal(), {}},
        {"no cursor", orders::Screen{300, 200}, true, std::nullopt, Mode::normal(), {}},
    };
    for (const auto& c : cases) {
        orders::Pointer p;
        p.press = c.press;
        p.mode = c.mode;
        EXPECT_EQ(orders::drag_rect(p, c.held, c.cursor), c.want) << c.name;
    }
}

TEST(DragQuads, OnePixelBorderRoundTheFill) {
    // The fill comes first, then the top, bottom, left and right edges. For this box the bottom
    // row lies at 150 + 50 - 1 = 199 and the right column at 100 + 200 - 1 = 299.
    const auto q = orders::drag_quads({100, 150, 200, 50});
    // Fill inside the border.
    EXPECT_EQ(q[0].x, 101);
    EXPECT_EQ(q[0].y, 151);
    EXPECT_EQ(q[0].width, 198);
    EXPECT_EQ(q[0].height, 48);
    EXPECT_NEAR(q[0].color.a, 0.12f, 1e-6f);
    // Top and bottom rows, left and right columns.
    EXPECT_EQ((std::array{q[1].x, q[1].y, q[1].width, q[1].height}), (std::array{100.f, 150.f, 200.f, 1.f}));
    EXPECT_EQ((std::array{q[2].x, q[2].y, q[2].width, q[2].height}), (std::array{100.f, 199.f, 200.f, 1.f}));
    // The columns start one pixel down and are 50 - 2 = 48 high, so no corner is drawn twice;
    // overlapping translucent quads would show there as denser spots.
    EXPECT_EQ((std::array{q[3].x, q[3].y, q[3].width, q[3].height}), (std::array{100.f, 151.f, 1.f, 48.f}));
    EXPECT_EQ((std::array{q[4].x, q[4].y, q[4].width, q[4].height}), (std::array{299.f, 151.f, 1.f, 48.f}));
    EXPECT_NEAR(q[1].color.a, 0.9f, 1e-6f);
    EXPECT_GT(q[1].color.g, q[1].color.r);
}

}  // namespace
