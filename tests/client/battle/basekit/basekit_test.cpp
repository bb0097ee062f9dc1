// The base kit's piece record and makers: placement from map points, the
// stone tint, the variation hash, the braziers, the flower-bed plants, the
// flowers and the stake rows.
#include "client/battle/basekit/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/battle/details/bloom.h"
#include "client/battle/stakes/stakes.h"
#include "sim/map/land.h"

namespace {

namespace basekit = client::battle::basekit;
using client::kit::effects::KitEffect;

const basekit::Frame frame{client::view::ViewRotation{{110, 110}, 0}};

TEST(BasekitPiece, PlacementFromMapPoints) {
    const auto same = frame.piece("Jar1A", {113, 114}, {113, 114}, 2);
    EXPECT_EQ(same.transform.rotation, engine::Quat::identity());
    EXPECT_EQ(same.transform.translation, (engine::Vec3{3, 0, -4}));
    EXPECT_EQ(same.transform.scale, (engine::Vec3{2, 2, 2}));
    EXPECT_FALSE(same.team || same.effect || same.light || same.tint);
    // Local +x turns toward the second point, whatever the view's turns.
    for (std::uint32_t turns = 0; turns < 4; ++turns) {
        const basekit::Frame f{client::view::ViewRotation{{110, 110}, turns}};
        const sim::Vec2 from{100, 120}, to{130, 95};
        const auto p = f.piece("Jar1A", from, to, 1);
        const auto a = f.rotation.to_world(from), b = f.rotation.to_world(to);
        const auto x = p.transform.rotation.rotate({1, 0, 0});
        const float l = std::hypot(b.x - a.x, b.z - a.z);
        EXPECT_NEAR(x.x, (b.x - a.x) / l, 1e-5) << turns;
        EXPECT_NEAR(x.y, 0, 1e-5);
        EXPECT_NEAR(x.z, (b.z - a.z) / l, 1e-5) << turns;
    }
    const auto nan = frame.piece("Jar1A", {110, 110}, {NAN, 3}, 1);
    EXPECT_EQ(nan.transform.rotation, engine::Quat::identity());
}

TEST(BasekitPiece, StoneTintByNamePrefix) {
    struct Case {
        const char* name;
        bool tinted;
    } cases[] = {{"Stair_el2", true}, {"Brickwall1", true}, {"Brickwall_debris2", true}, {"Floor6", true},
                 {"Stone_wall3", true}, {"Column_2", true}, {"Block1", true},  {"Stair", false},
                 {"Jar1A", false},     {"Brick", false},    {"stair_el2", false}, {"", false}};
    for (const auto& c : cases) {
        const auto p = frame.piece(c.name, {0, 0}, {1, 0}, 1);
        EXPECT_EQ(p.tint.has_value(), c.tinted) << c.name;
        if (c.tinted) { EXPECT_EQ(*p.tint, render::Color::srgb(1.25f, 1.18f, 1.0f, 1.0f)) << c.name; }
    }
}

// The lattice value of the hash's corners, written out here as the
// reference the hash must meet.
float lattice(std::int32_t i, std::int32_t j, std::uint32_t salt) {
    std::uint32_t k = (std::uint32_t(j) * 73856093u) ^ (salt * 83492791u) ^ (std::uint32_t(i) * 19349663u);
    k = ((k >> 13) ^ (k * 2654435761u)) * 1597334677u;
    return float(k % 100000u) / 100000.0f;
}

TEST(BasekitHash, LatticeAtIndexZeroSaltZeroAndRange) {
    // Index 0, salt 0: x = 0.71, y = 0.13 inside the cell (0, 0).
    const float ux = 0.71f * 0.71f * (3 - 2 * 0.71f), uy = 0.13f * 0.13f * (3 - 2 * 0.13f);
    const float a = lattice(0, 0, 0), b = lattice(1, 0, 0), c = lattice(0, 1, 0), e = lattice(1, 1, 0);
    EXPECT_NEAR(basekit::hash(0, 0), a + (b - a) * ux + (c - a) * uy + (a - b - c + e) * ux * uy, 1e-6);
    float lo = 1, hi = 0;
    for (std::size_t i = 0; i < 5000; ++i) {
        for (std::uint32_t salt : {0u, 7u, 401u}) {
            const float v = basekit::hash(i, salt);
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 1.0f);
            ASSERT_EQ(v, basekit::hash(i, salt));
            lo = std::fmin(lo, v);
            hi = std::fmax(hi, v);
        }
    }
    EXPECT_LT(lo, 0.1f);  // spread over the range, not stuck
    EXPECT_GT(hi, 0.9f);
    EXPECT_NE(basekit::hash(1, 3), basekit::hash(1, 4));
    const float big = basekit::hash(SIZE_MAX, UINT32_MAX);
    EXPECT_GE(big, 0.0f);
    EXPECT_LT(big, 1.0f);
}

TEST(BasekitBrazier, TallAndLow) {
    for (const bool tall : {true, false}) {
        const auto p = basekit::brazier(frame, {100, 100}, {101, 100}, tall);
        const float f = tall ? 1.23f : 0.72f;
        EXPECT_EQ(p.model, tall ? "Jar1A" : "Jar2B");
        EXPECT_EQ(p.transform.scale.x, 1.25f);
        ASSERT_TRUE(p.effect);
        EXPECT_EQ(p.effect->first, KitEffect::Torch);
        EXPECT_EQ(p.effect->second, (engine::Vec3{0, f, 0}));
        ASSERT_TRUE(p.light);
        EXPECT_EQ(p.light->intensity, 90000.0f);
        EXPECT_EQ(p.light->range, 7.0f);
        EXPECT_NEAR(p.light->offset.y, tall ? 1.71f : 1.2f, 1e-6);
        EXPECT_FALSE(p.tint);
    }
}

TEST(BasekitBedPlant, FlowersPlantsAndNoise) {
    struct Case {
        float t;
        const char* name;
    } cases[] = {{0.22f, "pxl_flower_1"}, {0.25f, "pxl_flower_7"}, {0.2999f, "pxl_sunflower"},
                 {0.0f, "Plant_01"},      {0.1f, "Plant_05"},      {0.2199f, "Bush_07"}};
    for (const auto& c : cases) EXPECT_EQ(basekit::bed_plant(40, 40, c.t), c.name) << c.t;
    // From 0.3 the noise picks: low noise the first plant, high the last.
    bool low = false, high = false;
    for (float x = 0; x < 400 && !(low && high); x += 1.3f) {
        for (float y = 0; y < 400 && !(low && high); y += 1.7f) {
            const float n = sim::map::land::fbm(0.23f * x, 0.23f * y, 161) * 1.6f - 0.3f;
            const auto name = basekit::bed_plant(x, y, 0.3f);
            if (n <= 0) {
                low = true;
                ASSERT_EQ(name, "Plant_01") << x << "," << y;
            }
            if (n >= 0.999f) {
                high = true;
                ASSERT_EQ(name, "Bush_07") << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST(Bloom, OnlyWithinItsSpan) {
    using client::battle::details::bloom;
    EXPECT_FALSE(bloom(0.21f));
    EXPECT_FALSE(bloom(0.3f));
    EXPECT_FALSE(bloom(NAN));
    EXPECT_EQ(bloom(0.22f), "pxl_flower_1");
    EXPECT_EQ(bloom(0.2999f), "pxl_sunflower");
}

TEST(StakeRow, CentredJitteredAndRepeatable) {
    namespace stakes = client::battle::stakes;
    const engine::Vec3 base{5, 1, -3};
    // One stake: at the base, moved only by its jitter (within 0.1 along)
    // and its side offset (within 0.3 across), sunk 0.15 m.
    const auto one = stakes::row(base, 0, 2, 1, 7);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].translation.y, 0.85f, 1e-6);
    EXPECT_LE(std::fabs(one[0].translation.x - 5), 0.1f + 1e-6);   // along is -z x's direction
    EXPECT_LE(std::fabs(one[0].translation.z + 3), 0.3f + 1e-6);   // across is the facing (z)
    // Four stakes centred on index 1.5, 0.42 m apart give or take jitter.
    const auto four = stakes::row(base, 1, 0, 4, 7);
    ASSERT_EQ(four.size(), 4u);
    float mean = 0;
    for (const auto& t : four) {
        mean += t.translation.z;
        EXPECT_GE(t.scale.x, 0.88f);
        EXPECT_LE(t.scale.x, 1.12f);
        // Leaning 0.41 to 0.69 rad off the vertical.
        const auto up = t.rotation.rotate({0, 1, 0});
        const float angle = std::acos(std::clamp(up.y, -1.0f, 1.0f));
        EXPECT_GE(angle, 0.41f - 1e-4);
        EXPECT_LE(angle, 0.69f + 1e-4);
    }
    EXPECT_NEAR(mean / 4, base.z, 0.1f);
    EXPECT_NEAR(four[3].translation.z - four[0].translation.z, 3 * 0.42f, 0.2f + 1e-5);
    EXPECT_EQ(four, stakes::row(base, 1, 0, 4, 7));
    const auto other = stakes::row(base, 1, 0, 4, 8);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(other[i], four[i]) << i;
    // A facing with no length stands for (1, 0).
    EXPECT_EQ(stakes::row(base, 0, 0, 3, 2), stakes::row(base, 1, 0, 3, 2));
    EXPECT_EQ(stakes::row(base, NAN, 0, 3, 2), stakes::row(base, 1, 0, 3, 2));
}

}  // namespace
