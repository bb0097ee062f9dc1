// The interface shaders' shared functions, through their C++ mirror: the
// hashing edge cases, the noise at the lattice, and the crack and mist
// patterns' determinism and ranges.
#include "client/theme/patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace client::theme::patterns;

TEST(ShaderPatterns, HashingReadsMinusZeroAsZeroAndStaysBelowOne) {
    EXPECT_EQ(bits(-0.0f), bits(0.0f));
    EXPECT_EQ(bits(0.0f), 0u);
    EXPECT_EQ(hash2({0, 0}), hash2({-0.0f, 0}));
    EXPECT_EQ(hash2({0, -0.0f}), hash2({-0.0f, 0}));
    EXPECT_EQ(hash1(-0.0f), hash1(0.0f));
    // The largest value: all 24 top bits set.
    EXPECT_EQ(unit(0xffffffffu), 16777215.0f / 16777216.0f);
    EXPECT_LT(unit(0xffffffffu), 1.0f);
    EXPECT_EQ(unit(0xffu), 0.0f) << "the low 8 bits are dropped";
    // Wrapping arithmetic: the scramble of 0 is 0 and of anything else is not.
    EXPECT_EQ(scramble(0), 0u);
    EXPECT_NE(scramble(1), 1u);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-1e4f, 1e4f);
    for (int i = 0; i < 2000; ++i) {
        const Vec2 p{any(rng), any(rng)};
        const float h = hash2(p);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
        const Vec2 hh = hash22(p);
        ASSERT_EQ(hh.x, h) << "hash22 starts with hash2";
        ASSERT_GE(hh.y, 0.0f);
        ASSERT_LT(hh.y, 1.0f);
        const float h1 = hash1(p.x);
        ASSERT_GE(h1, 0.0f);
        ASSERT_LT(h1, 1.0f);
    }
    EXPECT_NE(hash2({1, 2}), hash2({2, 1})) << "the axes are hashed apart";
}

TEST(ShaderPatterns, NoiseAtLatticePointsIsTheirHashAndBetweenStaysInRange) {
    for (Vec2 p : {Vec2{0, 0}, Vec2{3, 7}, Vec2{-4, 2}, Vec2{-1, -1}, Vec2{1000, -250}})
        EXPECT_EQ(noise(p), hash2(p)) << p.x << ", " << p.y;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> any(-500.0f, 500.0f);
    for (int i = 0; i < 2000; ++i) {
        const Vec2 p{any(rng), any(rng)};
        const float n = noise(p), f = fbm(p);
        ASSERT_GE(n, 0.0f);
        ASSERT_LT(n, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        const float z = zig(p.x, 3);
        ASSERT_GE(z, -0.5f);
        ASSERT_LE(z, 0.5f);
    }
    // Noise is continuous: a tiny step changes it only a little.
    EXPECT_NEAR(noise({2.5f, 2.5f}), noise({2.5001f, 2.5f}), 1e-3f);
    const Vec2 t = turn({1, 0}, 3.14159265f / 2);
    EXPECT_NEAR(t.x, 0.0f, 1e-6f);
    EXPECT_NEAR(t.y, 1.0f, 1e-6f) << "counter-clockwise in the node's axes";
}

TEST(ShaderPatterns, CellsAgreeAcrossTheirBorder) {
    // Two points either side of a border share the border's pair value.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-50.0f, 50.0f);
    int crossings = 0;
    for (int i = 0; i < 4000 && crossings < 50; ++i) {
        const Vec2 p{any(rng), any(rng)};
        const Cells a = cells(p);
        ASSERT_GE(a.edge, 0.0f);
        ASSERT_LT(a.edge, 1.5f);
        const Cells b = cells(p + Vec2{0.01f, 0});
        if (a.owner != b.owner && a.owner == b.neighbour && b.owner == a.neighbour) {
            EXPECT_EQ(a.pair, b.pair);
            EXPECT_LT(a.edge, 0.02f) << "a crossing lies on the border";
            ++crossings;
        }
    }
    EXPECT_GT(crossings, 0);
}

TEST(ShaderPatterns, FracturesAreTheSameOnEveryCallAndMistMovesOnlyWithTime) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> any(0.0f, 600.0f);
    float most_hair = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec2 p{any(rng), any(rng)};
        const Fracture a = fractures(p, 60), b = fractures(p, 60);
        ASSERT_EQ(a.hair, b.hair);
        ASSERT_EQ(a.plane, b.plane);
        ASSERT_EQ(a.shadow, b.shadow);
        ASSERT_EQ(a.shift, b.shift);
        ASSERT_GE(a.hair, 0.0f);
        ASSERT_GE(a.plane, 0.0f);
        ASSERT_GE(a.shadow, 0.0f);
        ASSERT_LE(a.shadow, 1.0f);
        ASSERT_TRUE(std::isfinite(a.shift.x) && std::isfinite(a.shift.y));
        most_hair = std::max(most_hair, a.hair);

        const float m = mist(p, 12.5f);
        ASSERT_EQ(m, mist(p, 12.5f));
        ASSERT_GE(m, 0.0f);
        ASSERT_LE(m, 1.0f);
    }
    EXPECT_GT(most_hair, 0.3f) << "some cracks show";
    int moved = 0;
    for (int i = 0; i < 100; ++i) {
        const Vec2 p{any(rng), any(rng)};
        if (mist(p, 0) != mist(p, 300)) ++moved;
    }
    EXPECT_GT(moved, 20) << "the mist drifts with time";
}

TEST(ShaderPatterns, CrackLinesDrawOnlyNearThemselves) {
    // A segment draws nothing more than 2 px beyond its ends.
    Fracture f;
    segment(f, {-5, 0}, {0, 0}, {20, 0}, 1, 1, 4);
    segment(f, {26, 0}, {0, 0}, {20, 0}, 1, 1, 4);
    EXPECT_EQ(f.hair, 0.0f);
    EXPECT_EQ(f.plane, 0.0f);
    EXPECT_EQ(f.shadow, 0.0f);
    // On the line the hairline shows; one side is lit, the other shadowed.
    Fracture on, lit, dark;
    segment(on, {10, 0}, {0, 0}, {20, 0}, 1, 1, 4);
    EXPECT_GT(on.hair, 0.2f);
    ink(lit, 1.0f, {0, 1}, 1, 1, 1);
    ink(dark, -1.0f, {0, 1}, 1, 1, 1);
    EXPECT_GT(lit.plane, 0.0f);
    EXPECT_EQ(lit.shadow, 0.0f);
    EXPECT_GT(dark.shadow, 0.0f);
    EXPECT_EQ(dark.plane, 0.0f);
    EXPECT_GT(lit.shift.y, 0.0f);
    EXPECT_LT(dark.shift.y, 0.0f);
    // An impact web reaches no farther than 0.95 of its cell.
    Fracture far;
    web(far, {1000, 1000}, {0, 0}, 100);
    EXPECT_EQ(far.hair, 0.0f);
}

}  // namespace
