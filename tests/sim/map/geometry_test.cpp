#include "sim/map/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using sim::Vec2;
namespace g = sim::map::geometry;

TEST(Geometry, QuarterTurnsAreCountedModuloFourAndNeverFolded) {
    const Vec2 c{110, 110};
    const Vec2 p{120.3f, 70.7f};
    EXPECT_EQ(g::rotate_quarters(p, c, 0), p);
    EXPECT_EQ(g::rotate_quarters(p, c, 5), g::rotate_quarters(p, c, 1));
    // Half a turn: (cx + 10, cy - 40) -> (cx - 10, cy + 40).
    EXPECT_EQ(g::rotate_quarters({120, 70}, c, 2), (Vec2{100, 150}));
    // Each turn is applied to the previous result, bit for bit.
    Vec2 step = p;
    for (unsigned k = 1; k < 4; ++k) {
        step = g::rotate_quarters(step, c, 1);
        EXPECT_EQ(g::rotate_quarters(p, c, k), step) << k;
    }
    EXPECT_EQ(g::rotate_quarters(p, c, 1), (Vec2{c.x - (p.y - c.y), (p.x - c.x) + c.y}));
}

TEST(Geometry, PointInPolygonUsesStrictComparisons) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},  {{-1, 5}, false}, {{5, 11}, false},
        {{5, 0}, true},    // on the lower vertex row: a.y > py decides, counts inside
        {{5, 10}, false},  // on the upper vertex row: neither edge straddles
        {{10, 5}, false},  // on the right edge: xi > px fails
        {{0, 5}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(g::point_in_polygon(c.p, square), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(g::point_in_polygon({0, 0}, std::vector<Vec2>{}));
}

TEST(Geometry, SegmentAndPolylineDistances) {
    EXPECT_FLOAT_EQ(g::distance_to_segment({3, 4}, {0, 0}, {0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(g::distance_to_segment({5, 3}, {0, 0}, {10, 0}), 3.0f);
    EXPECT_FLOAT_EQ(g::distance_to_segment({-3, 4}, {0, 0}, {10, 0}), 5.0f);
    EXPECT_EQ(g::distance_to_polyline({0, 0}, {}), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(g::distance_to_polyline({3, 4}, std::vector<Vec2>{{0, 0}}), 5.0f);
    const std::vector<Vec2> bend{{0, 0}, {10, 0}, {10, 10}};
    EXPECT_FLOAT_EQ(g::distance_to_polyline({12, 5}, bend), 2.0f);
}

TEST(Geometry, UnitOrZero) {
    EXPECT_EQ(g::unit_or_zero({0, 0}), (Vec2{}));
    EXPECT_EQ(g::unit_or_zero({3, 4}), (Vec2{0.6f, 0.8f}));
    EXPECT_EQ(g::unit_or_zero({std::numeric_limits<float>::infinity(), 0}), (Vec2{}));
}

}  // namespace
