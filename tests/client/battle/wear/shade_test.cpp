/*
 * Checks the wear shading from the bottom up: the integer hash, the noise built on it, the choice
 * of projection plane, the crack lines on that plane, the marks, and last the weathered colour and
 * roughness. Each layer feeds the next, so when several tests fail the earliest one is the place
 * to start. The hash values are compared exactly, while the noise and the marks are judged by
 * bounds and by counts over grids of points. The functions are called directly with plain values
 * and no state is shared between tests.
 */
#include "client/battle/wear/shade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace wear = client::battle::wear;
using wear::Vec2;
using wear::Vec3;

TEST(WearHash, WordGoldens) {
    struct Case {
        std::uint32_t in, out;
    } cases[] = {
        {0u, 0u}, {1u, 0x688990c0u}, {0xdeadbeefu, 0xe628c683u}, {0xffffffffu, 0x6768824au},
    };
    for (const Case& c : cases) EXPECT_EQ(wear::scramble(c.in), c.out) << c.in;
    EXPECT_EQ(wear::hash2bits({1.0f, 2.0f}), 0x1f89cae5u);
    EXPECT_EQ(wear::hash2bits({0.0f, 0.0f}), 0xae6f80f1u);
    // Numerators below 2^24 = 16777216 are exact in a float and dividing by a power of two adds no
    // rounding, so exact comparison is valid.
    EXPECT_EQ(wear::hash1({1.0f, 2.0f, 3.0f}), 12046870.0f / 16777216.0f);
    EXPECT_EQ(wear::hash2({0.5f, -1.5f}), (Vec2{7614983.0f / 16777216.0f, 15028447.0f / 16777216.0f}));

    // unit drops the low 8 bits, which is why 0xff still gives 0. The largest word gives 16777215
    // / 16777216, just under 1; scaling all 32 bits as a float would round up to 1.
    EXPECT_EQ(wear::unit(0u), 0.0f);
    EXPECT_EQ(wear::unit(0xffu), 0.0f);
    EXPECT_LT(wear::unit(0xffffffffu), 1.0f);
    EXPECT_EQ(wear::bits(1.0f), 0x3f800000u);
}

// The two zeros compare equal but differ in the sign bit, so hashing raw bits would give one
// lattice point two values, depending on how its coordinate was computed.
TEST(WearHash, NegativeZeroHashesAsZero) {
    EXPECT_EQ(wear::bits(-0.0f), 0u);
    EXPECT_EQ(wear::hash2bits({-0.0f, 0.0f}), wear::hash2bits({0.0f, -0.0f}));
    EXPECT_EQ(wear::hash1({-0.0f, -0.0f, -0.0f}), wear::hash1({0, 0, 0}));
    // Points just either side of zero give the same noise, no seam.
    EXPECT_NEAR(wear::noise3({-1e-6f, 0.5f, 0.5f}), wear::noise3({1e-6f, 0.5f, 0.5f}), 1e-4f);
}

TEST(WearNoise, LatticeValuesBlendedSmoothlyBelowOne) {
    // On a lattice point the blend weights of the other corners are 0, so the noise equals the
    // hash of that point exactly.
    for (const Vec3 q : {Vec3{0, 0, 0}, Vec3{3, -2, 7}, Vec3{-5, 1, -1}}) EXPECT_EQ(wear::noise3(q), wear::hash1(q));
    float low = 1, high = 0, jump = 0;
    float last = wear::noise3({-10, 0.3f, 0.7f});
    for (int i = 1; i <= 4000; ++i) {
        const float n = wear::noise3({-10 + static_cast<float>(i) * 0.005f, 0.3f, 0.7f});
        low = std::min(low, n);
        high = std::max(high, n);
        jump = std::max(jump, std::fabs(n - last));
        last = n;
    }
    // The blend's slope is at most 1.5 per metre: no step across cells.
    EXPECT_LT(jump, 0.0076f);
    EXPECT_GE(low, 0.0f);
    EXPECT_LT(high, 1.0f);
    // A constant would meet the bounds above; this demands real variation.
    EXPECT_GT(high - low, 0.5f);
}

// The coordinates 1, 2 and 3 are distinct, so the result shows which axes were kept: (x, z) for
// floors, (z, y) for walls facing x and (x, y) for walls facing z. The sign of the normal does not
// matter. On the ties tested, x wins over y and z over x, and a zero normal falls through to (x,
// y).
TEST(WearPlane, FollowsTheSurfaceMostFacingTheNormal) {
    const Vec3 w{1, 2, 3};
    struct Case {
        const char* what;
        Vec3 normal;
        Vec2 plane;
    } cases[] = {
        {"floor", {0.1f, 0.9f, 0.2f}, {1, 3}},
        {"ceiling", {0, -1, 0}, {1, 3}},
        {"wall facing x", {-0.9f, 0.3f, 0.2f}, {3, 2}},
        {"wall facing z", {0.2f, 0.3f, 0.9f}, {1, 2}},
        {"x and y tied", {0.7f, 0.7f, 0}, {3, 2}},
        {"x and z tied", {0.7f, 0, 0.7f}, {1, 2}},
        {"no normal", {0, 0, 0}, {1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(wear::plane_of(w, c.normal), c.plane) << c.what;
}

TEST(WearCracks, LinesRunOnTheFacingPlane) {
    // Moving along the axis the surface faces leaves the crack pattern as it is.
    struct Case {
        const char* what;
        Vec3 normal, along;
    } cases[] = {
        {"floor", {0, 1, 0}, {0, 1, 0}},
        {"wall facing x", {1, 0, 0}, {1, 0, 0}},
        {"wall facing z", {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 50; ++i) {
            const Vec3 w{static_cast<float>(i) * 0.37f, static_cast<float>(i % 5) * 0.6f, static_cast<float>(i) * -0.23f};
            const Vec2 here = wear::plane_of(w, c.normal);
            // The shift changes only the coordinate that plane_of drops, so both calls get the
            // same 2D point and the results can be compared exactly.
            EXPECT_EQ(wear::crack_lines(here), wear::crack_lines(wear::plane_of(w + c.along * 3.0f, c.normal)))
                << c.what;
        }
    }
    // The lines are cell borders: some of a dense sample lies on them, most not.
    int on = 0, n = 0;
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j, ++n) on += wear::crack_lines({i * 0.031f, j * 0.029f}) > 0.5f ? 1 : 0;
    // Of the 10000 samples, more than 200 and fewer than 5000 must lie on a line.
    EXPECT_GT(on, n / 50);
    EXPECT_LT(on, n / 2);
}

// Marks over a grid of points on floors and walls.
struct Cover {
    int blotched = 0, spread = 0, cracked = 0, points = 0;
};
// Counts over 3 normals times 30 by 30 points, 2700 in all. A mark counts as soon as it is above
// 0, so the totals measure area covered and not strength.
Cover cover(float level_wear) {
    Cover c;
    for (const Vec3 normal : {Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}}) {
        for (int i = 0; i < 30; ++i) {
            for (int j = 0; j < 30; ++j, ++c.points) {
                const Vec3 w{static_cast<float>(i) * 0.37f - 7, 0.4f + static_cast<float>(j) * 0.21f,
                             static_cast<float>(j) * 0.41f - 8};
                const wear::Marks m = wear::marks(w, normal, level_wear, 0.9f);
                c.blotched += m.blotch > 0 ? 1 : 0;
                c.spread += m.spread > 0 ? 1 : 0;
                c.cracked += m.crack > 0 ? 1 : 0;
            }
        }
    }
    return c;
}

TEST(WearMarks, NoneWithoutWearAndWidespreadAtHeavyWear) {
    const Cover none = cover(0.0f);
    EXPECT_EQ(none.blotched, 0);
    EXPECT_EQ(none.spread, 0);
    EXPECT_EQ(none.cracked, 0);

    const Cover light = cover(0.55f);
    const Cover heavy = cover(0.9f);
    // At heavy wear cracks may run almost everywhere and blotches take a
    // large share; light wear shows less of both.
    EXPECT_GT(heavy.spread, heavy.points * 9 / 10);
    EXPECT_GT(heavy.blotched, heavy.points / 5);
    EXPECT_GT(heavy.cracked, heavy.points / 20);
    EXPECT_LT(light.blotched, heavy.blotched);
    EXPECT_LT(light.spread, heavy.spread);
}

TEST(WearWeather, AshenBlotchesAndDarkCracks) {
    // Levels 0, 1 and 2 give wear of 0, 0.55 and 0.9, and level 3 gives the same as 2.
    const wear::Settings s = wear::settings(2);
    EXPECT_EQ(s.wear, 0.9f);
    EXPECT_EQ(wear::settings(3).wear, 0.9f);
    EXPECT_EQ(wear::settings(1).wear, 0.55f);
    EXPECT_EQ(wear::settings(0).wear, 0.0f);

    // Unworn: the base colour and roughness unchanged.
    const Vec3 base{0.6f, 0.5f, 0.4f};
    // At zero wear the inputs must come back exactly, with no rounding left by a blend.
    const wear::Worn same = wear::weather({1, 2, 3}, {0, 1, 0}, base, 0.4f, wear::settings(0));
    EXPECT_EQ(same.base, base);
    EXPECT_EQ(same.roughness, 0.4f);

    // Heavy: every worn point is darker or greyer, and rougher where blotched.
    int changed = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 w{static_cast<float>(i % 20) * 0.5f, 1.0f, static_cast<float>(i / 20) * 0.5f};
        // The marks are recomputed with the same point, normal, wear and scale that weather gets,
        // so m.blotch can predict the roughness below.
        const wear::Marks m = wear::marks(w, {0, 1, 0}, s.wear, s.scale);
        const wear::Worn out = wear::weather(w, {0, 1, 0}, base, 0.4f, s);
        // Only red is bounded: it is the largest channel of the base, so both darkening and
        // greying lower it, while greying may raise a smaller channel such as blue.
        EXPECT_LE(out.base.x, base.x + 1e-6f);
        // Roughness moves from 0.4 towards 1 with the blotch: a blotch of 0.5 gives 0.7.
        EXPECT_FLOAT_EQ(out.roughness, 0.4f + 0.6f * m.blotch);
        changed += out.base == base ? 0 : 1;
    }
    // More than a tenth of the 400 points must change, since an unchanged colour would also
    // satisfy the bound on red.
    EXPECT_GT(changed, 40);
}

}  // namespace
