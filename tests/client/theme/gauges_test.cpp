// The gauge shaders' geometry through its C++ mirror: the bar's glass and
// its seven fixed cracks, the front's switch, the medal's track and tip,
// the gem's radius, the halo's threshold and border fade, and the crest's
// outline with its two joins.
#include "client/theme/gauges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace client::theme::gauges;

TEST(GaugeGeometry, TheBarsGlassSitsInsideItsPaddingWhateverThePixelScale) {
    const struct {
        Vec2 node;
        float scale;
    } cases[] = {{{200, 44}, 1}, {{400, 88}, 2}, {{200, 44}, 0.5f}, {{200, 44}, 0}};
    for (const auto& c : cases) {
        const Glass g = glass(c.node, c.scale);
        SCOPED_TRACE(c.scale);
        EXPECT_FLOAT_EQ(2 * g.half.x, 180);
        EXPECT_FLOAT_EQ(2 * g.half.y, 16);
        EXPECT_FLOAT_EQ(g.cut, 3.2f);
    }
    // The octagon's corners are cut at 45 degrees: the corner point of the
    // box lies outside by the cut's depth, a point on a side's middle on
    // the edge.
    const Glass g = glass({200, 44}, 1);
    EXPECT_NEAR(octagon(g.half, g.half, g.cut), g.cut * 0.70710678f, 1e-5f);
    EXPECT_FLOAT_EQ(octagon({0, g.half.y}, g.half, g.cut), 0);
    EXPECT_FLOAT_EQ(octagon({0, 0}, g.half, g.cut), -g.half.y);
}

TEST(GaugeGeometry, TheCracksAreFixedForASizeAndMoveOnlyWithIt) {
    const Glass g = glass({200, 44}, 1);
    const auto first = cracks(g);
    const auto again = cracks(glass({200, 44}, 1));
    const auto doubled = cracks(glass({400, 88}, 2));
    const auto wider = cracks(glass({320, 44}, 1));
    float last_x = -1e9f;
    for (int i = 0; i < crack_count; ++i) {
        const Crack& c = first[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        for (const auto* other : {&again, &doubled}) {
            const Crack& o = (*other)[static_cast<std::size_t>(i)];
            EXPECT_EQ(c.start, o.start);
            EXPECT_EQ(c.reach, o.reach);
            EXPECT_EQ(c.forked, o.forked);
            EXPECT_EQ(c.fork_start, o.fork_start);
        }
        // Another width moves where a crack starts, not its own shape.
        const Crack& w = wider[static_cast<std::size_t>(i)];
        EXPECT_NE(c.start.x, w.start.x);
        EXPECT_EQ(c.reach, w.reach);
        EXPECT_EQ(c.top, w.top);

        // On the upper or lower edge, in order from left to right, clear
        // of the corner cuts, reaching 5.5 to 12.5 px into the glass at 52
        // to 82 degrees.
        EXPECT_FLOAT_EQ(c.start.y, c.top * g.half.y);
        EXPECT_GT(c.start.x, last_x);
        last_x = c.start.x;
        EXPECT_GE(c.start.x, -g.half.x + 2 * g.cut - 1e-4f);
        EXPECT_LE(c.start.x, g.half.x - 2 * g.cut + 1e-4f);
        const float len = std::hypot(c.reach.x, c.reach.y);
        EXPECT_GE(len, 5.5f);
        EXPECT_LE(len, 12.5f);
        EXPECT_LT(c.reach.y * c.top, 0) << "into the glass";
        const float sine = std::fabs(c.reach.y) / len;
        EXPECT_GE(sine, std::sin(52 * 3.14159265f / 180) - 1e-5f);
        EXPECT_LE(sine, std::sin(82 * 3.14159265f / 180) + 1e-5f);

        // Each chips a notch out of the edge where it starts.
        const Vec2 just_inside = c.start - Vec2{0, c.top * 0.5f};
        EXPECT_LT(octagon(just_inside, g.half, g.cut), 0);
        EXPECT_GT(chipped(just_inside, g, 0.8f), 0);
    }
    // The notches are shallow: 3 px in from the edge the glass is whole.
    for (float y = -g.half.y + 3; y <= g.half.y - 3; y += 0.5f)
        for (float x = -g.half.x + 6; x <= g.half.x - 6; x += 0.5f) ASSERT_LT(chipped({x, y}, g, 0.8f), 0) << x << ", " << y;
}

TEST(GaugeGeometry, TheFrontShowsOnlyBetweenEmptyAndFullAndUntilReady) {
    const struct {
        float share, ready, on;
    } cases[] = {
        {0, 0, 0},       {1, 0, 0},     {0.5f, 0, 1},     {0.3f, 0, 1},  {0.001f, 0, 0}, {0.002f, 0, 1},
        {0.998f, 0, 1},  {0.999f, 0, 0}, {0, 1, 0},       {1, 1, 0},     {0.3f, 1, 0},   {0.5f, 1, 0},
        {0.5f, 0.5f, 0.5f}, {1.5f, 0, 0}, {-0.2f, 0, 0},  {0.5f, 3, 0},  {0.5f, -1, 1},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(edge_on(c.share, c.ready), c.on) << "share " << c.share << " ready " << c.ready;
}

TEST(GaugeGeometry, TheMedalsTrackFillsClockwiseFromTheTopAndItsTipShowsBetween) {
    // Angles: 0 at the top, a quarter at the right (y down), half at the
    // bottom, three quarters at the left.
    EXPECT_FLOAT_EQ(medal_angle({0, -1}), 0);
    EXPECT_FLOAT_EQ(medal_angle({1, 0}), 0.25f);
    EXPECT_FLOAT_EQ(medal_angle({0, 1}), 0.5f);
    EXPECT_FLOAT_EQ(medal_angle({-1, 0}), 0.75f);

    const float angles[] = {0, 0.1f, 0.25f, 0.5f, 0.75f, 0.999f};
    for (float a : angles) {
        SCOPED_TRACE(a);
        EXPECT_EQ(medal_filled(a, 0), 0) << "share 0: an empty track";
        EXPECT_EQ(medal_tip(a, 0), 0) << "and no tip";
        EXPECT_EQ(medal_filled(a, 1), 1) << "share 1: a full track";
        EXPECT_EQ(medal_tip(a, 1), 0) << "and no tip";
        EXPECT_EQ(medal_tip(a, 0.996f), 0) << "nor above 0.995";
        EXPECT_EQ(medal_filled(a, 0.5f), a <= 0.5f ? 1 : 0);
    }
    EXPECT_FLOAT_EQ(medal_tip(0.5f, 0.5f), 1);
    EXPECT_FLOAT_EQ(medal_tip(0.995f, 0.995f), 1);
    EXPECT_FLOAT_EQ(medal_tip(0.01f, 0.01f), 1);
    EXPECT_EQ(medal_tip(0.53f, 0.5f), 0) << "only at the share's end";

    // The inscribed circle: the corners of the square are transparent.
    EXPECT_EQ(medal_alpha(0, 64), 1);
    EXPECT_EQ(medal_alpha(0.97f, 64), 1);
    EXPECT_EQ(medal_alpha(std::hypot(1.0f, 1.0f), 64), 0);
    EXPECT_EQ(medal_alpha(std::hypot(0.8f, 0.8f), 64), 0);
    EXPECT_GT(medal_alpha(1, 64), 0);
    EXPECT_LT(medal_alpha(1, 64), 1);
}

TEST(GaugeGeometry, TheGemsRadiusAndTheHalosThresholdAndBorder) {
    EXPECT_FLOAT_EQ(gem_radius(60, 1), 20);
    EXPECT_FLOAT_EQ(gem_radius(120, 2), 20);
    EXPECT_FLOAT_EQ(gem_radius(60, 0.5f), 20);

    const struct {
        float strength;
        bool drawn;
    } strengths[] = {{0.004f, false}, {0, false}, {-1, false}, {0.005f, true}, {1, true}, {4, true}};
    for (const auto& s : strengths) EXPECT_EQ(halo_drawn(s.strength), s.drawn) << s.strength;

    // Strength 1 fades out over the last 6 px to the node's border.
    const Vec2 half{50, 30};
    const struct {
        Vec2 q;
        float low, high;
    } points[] = {{{50, 0}, 0, 0},     {{0, 30}, 0, 0},      {{47, 0}, 0.45f, 0.55f}, {{0, 27}, 0.45f, 0.55f},
                  {{44, 0}, 1, 1},     {{0, 0}, 1, 1},       {{-49, 10}, 0.01f, 0.1f}, {{46, 26}, 0.7f, 0.78f}};
    for (const auto& p : points) {
        const float w = halo_window(p.q, half);
        EXPECT_GE(w, p.low) << p.q.x << ", " << p.q.y;
        EXPECT_LE(w, p.high) << p.q.x << ", " << p.q.y;
    }
}

TEST(GaugeGeometry, TheCrestsJoinsAndItsShadow) {
    EXPECT_FLOAT_EQ(crest_join(36, 36), 0);
    EXPECT_FLOAT_EQ(crest_join(36, 40), 2);
    EXPECT_FLOAT_EQ(crest_join(36, 44), 4);
    EXPECT_FLOAT_EQ(crest_join(36, 80), 4);
    EXPECT_FLOAT_EQ(crest_join(44, 36), 0);
    EXPECT_FLOAT_EQ(blend(3, 5, 0.005f), 3) << "a hard minimum below 0.01";
    EXPECT_FLOAT_EQ(blend(2, 2, 4), 1) << "the deepest melt, a quarter of the width";
    EXPECT_FLOAT_EQ(blend(1, 6, 4), 1) << "apart by more than the width: no melt";

    const Vec2 size{800, 90};
    const float mid = size.x / 2;
    // Just outside the corner where the strip's lower edge meets the
    // centre block's side.
    const Vec2 corner{mid + 101, 37};
    auto melt = [&](const CrestShape& s, Vec2 p) {
        const CrestParts c = crest_parts(p, size, s);
        return std::min(c.strip, c.centre) - crest_outline(p, size, s);
    };
    const CrestShape equal{36, 36, 100, 70, 10};
    const CrestShape taller{36, 44, 100, 70, 10};
    EXPECT_FLOAT_EQ(melt(equal, corner), 0) << "equal heights: a hard corner";
    EXPECT_GT(melt(taller, corner), 0.3f) << "8 px taller: the full blend";
    EXPECT_LT(melt(taller, {mid + 140, 37}), 1e-6f) << "only near the corner";

    // A bulge of radius 0 just below the centre block still rounds the
    // joint by 12 around its point.
    const CrestShape point{36, 44, 100, 48, 0};
    const CrestParts between = crest_parts({mid, 46}, size, point);
    EXPECT_FLOAT_EQ(between.centre, 2);
    EXPECT_FLOAT_EQ(between.bulge, 2);
    EXPECT_FLOAT_EQ(crest_outline({mid, 46}, size, point), -1) << "melted in: inside";
    EXPECT_LT(crest_outline({mid, 48}, size, point), 0) << "the point itself is inside";
    EXPECT_FLOAT_EQ(crest_outline({mid + 40, 46}, size, point), 2) << "40 px aside, the centre block's edge alone";

    // Over the whole node: beyond 1 px outside only the shadow, never more
    // than half dark; just under the plate's edge it shows.
    int shadowed = 0;
    for (float y = 0; y < size.y; y += 1.5f)
        for (float x = 0; x < size.x; x += 7) {
            const float d = crest_outline({x, y}, size, taller);
            if (d <= 1) continue;
            const float a = crest_shadow({x, y}, size, taller);
            EXPECT_GE(a, 0);
            EXPECT_LE(a, 0.5f);
            if (a > 0.2f) ++shadowed;
        }
    EXPECT_GT(shadowed, 0);
    EXPECT_GT(crest_shadow({mid - 200, 38}, size, taller), 0.3f) << "2 px below the strip";
    EXPECT_LT(crest_shadow({mid - 200, 60}, size, taller), 0.01f) << "gone 24 px below";
}

}  // namespace
