// The critters: the noise, the three grid passes and the bird flocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/life/life.h"

namespace {

namespace life = client::battle::life;
using client::battle::land::Land;
using client::kit::effects::KitEffect;

client::battle::land::Sampler sampler() {
    const auto& game = battle_test::game();
    return {game.world->data(), {game.world->map().centre, 0}};
}

std::size_t count(const std::vector<life::Spot>& spots, KitEffect kind) {
    std::size_t n = 0;
    for (const auto& s : spots) n += s.kind == kind;
    return n;
}

// An independent reckoning of the noise at a few indices.
TEST(Critters, TheRollIsALatticeNoiseOfTheIndices) {
    auto lattice = [](std::int64_t i, std::int64_t j, std::uint64_t seed) {
        std::uint64_t k = ((std::uint64_t(j) * 73856093u) ^ (seed * 83492791u) ^ (std::uint64_t(i) * 19349663u)) & 0xffffffffu;
        k = ((k * 2654435761u) ^ (k >> 13)) & 0xffffffffu;
        k = (k * 1597334677u) & 0xffffffffu;
        return double(k % 100000u) / 100000.0;
    };
    for (const auto [a, b, seed] : {std::tuple{0, 0, 3u}, {5, 9, 4u}, {-7, 2, 5u}, {31, -12, 7u}}) {
        const double u = (b * 5.13 + 0.61) * 2.3, v = (a * 7.31 + 0.17) * 2.3;
        const double iu = std::floor(u), iv = std::floor(v), fu = u - iu, fv = v - iv;
        const double su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
        const auto I = std::int64_t(iu), J = std::int64_t(iv);
        const double c00 = lattice(I, J, seed), c10 = lattice(I + 1, J, seed), c01 = lattice(I, J + 1, seed),
                     c11 = lattice(I + 1, J + 1, seed);
        const double want = c00 + (c10 - c00) * su + (c01 - c00) * sv + (c00 - c10 - c01 + c11) * su * sv;
        EXPECT_NEAR(life::roll(a, b, seed), want, 2e-4) << a << ", " << b;
        EXPECT_GE(life::roll(a, b, seed), 0.0f);
        EXPECT_LT(life::roll(a, b, seed), 1.0f);
    }
}

// A land under one step a side has no grid emitters, but the six flocks
// are always there, at their fixed offsets round the centre.
TEST(Critters, ATinyLandLeavesTheSixFlocks) {
    const engine::Vec3 c{3, 0, -2};
    const auto spots = life::spots(Land::flat(-1, -1, 7), sampler(), c);  // 3 m
    EXPECT_EQ(life::per_side(7, 4), 0);
    ASSERT_EQ(spots.size(), 6u);
    const float offsets[6][2] = {{115.13262f, 48.67729f},    {15.41054f, 124.046425f},   {-99.72209f, 75.36911f},
                                 {-115.132614f, -48.677315f}, {-15.410514f, -124.04643f}, {99.722084f, -75.369125f}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(spots[k].kind, KitEffect::Birds);
        EXPECT_NEAR(spots[k].at.x - c.x, offsets[k][0], 1e-3) << k;
        EXPECT_NEAR(spots[k].at.z - c.z, offsets[k][1], 1e-3) << k;
        EXPECT_FLOAT_EQ(spots[k].at.y, 17 + 1.5f * static_cast<float>(k));
        // Each flies toward the centre.
        const auto d = life::heading(KitEffect::Birds, spots[k].at, c).rotate({0.955779f, 0, 0.2940858f});
        const float dx = c.x - spots[k].at.x, dz = c.z - spots[k].at.z, l = std::hypot(dx, dz);
        EXPECT_NEAR(d.x, dx / l, 1e-4);
        EXPECT_NEAR(d.z, dz / l, 1e-4);
    }
    EXPECT_EQ(life::heading(KitEffect::Frogs, {9, 0, 9}, c), engine::Quat::identity());
    EXPECT_EQ(life::heading(KitEffect::Birds, c, c), engine::Quat::identity());
}

// Water is told by the land model's bed; the frogs sit on the render
// height; water critters keep their fixed heights.
TEST(Critters, TheBedTellsWaterAndTheHeightSeatsTheFrogs) {
    Land land = Land::flat(-60, -60, 241, 0);
    // Bed: water on the west half, shore band on the east; height all 2 m.
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t col = 0; col < land.side; ++col) {
            const std::size_t i = r * land.side + col;
            land.bed[i] = col < land.side / 2 ? -1.0f : -0.25f;
            land.height[i] = 2.0f;
            land.walk[i] = -10.0f;  // no woods
        }
    const auto spots = life::spots(land, sampler(), {0, 0, 0});
    const std::size_t ripples = count(spots, KitEffect::Ripples), flies = count(spots, KitEffect::Dragonflies),
                      frogs = count(spots, KitEffect::Frogs);
    EXPECT_GT(ripples, 0u);
    EXPECT_GT(flies, 0u);
    EXPECT_GT(frogs, 0u);
    EXPECT_EQ(count(spots, KitEffect::Leaves), 0u);
    for (const auto& s : spots) {
        const bool wet = s.kind == KitEffect::Ripples || s.kind == KitEffect::Dragonflies;
        if (wet) EXPECT_LT(s.at.x, 0.5f);
        if (s.kind == KitEffect::Ripples) EXPECT_FLOAT_EQ(s.at.y, -0.42f);
        if (s.kind == KitEffect::Dragonflies) EXPECT_FLOAT_EQ(s.at.y, 0.25f);
        if (s.kind == KitEffect::Frogs) EXPECT_FLOAT_EQ(s.at.y, 2.05f);
        if (s.kind == KitEffect::Frogs) EXPECT_GT(s.at.x, -0.5f);
    }
    // Deep woods everywhere: leaves 6.5 m over the ground.
    for (auto& w : land.walk) w = 5;
    for (const auto& s : life::spots(land, sampler(), {0, 0, 0}))
        if (s.kind == KitEffect::Leaves) EXPECT_FLOAT_EQ(s.at.y, 8.5f);
    EXPECT_GT(count(life::spots(land, sampler(), {0, 0, 0}), KitEffect::Leaves), 0u);
}

// Only points strictly within 110 m of the centre along both axes count:
// moving the centre so that a grid point lies exactly 110 m away drops it.
TEST(Critters, APointExactly110MetresOutIsNotUsed) {
    Land land = Land::flat(-60, -60, 241, 0);
    for (auto& b : land.bed) b = -1;  // water everywhere: every point rolls a critter or not
    for (auto& w : land.walk) w = -10;
    const auto near = life::spots(land, sampler(), {0, 0, 0});
    // The first water critter of the first pass and the centre 110 m east of it.
    const auto first = std::find_if(near.begin(), near.end(), [](const life::Spot& s) { return s.kind != KitEffect::Birds; });
    ASSERT_NE(first, near.end());
    // A centre whose distance from the point, as floats reckon it, is 110.
    float cx = first->at.x + 110;
    for (int i = 0; i < 64 && std::fabs(first->at.x - cx) != 110.0f; ++i)
        cx = std::nextafter(cx, std::fabs(first->at.x - cx) < 110.0f ? 1e9f : -1e9f);
    ASSERT_EQ(std::fabs(first->at.x - cx), 110.0f);
    const engine::Vec3 far{cx, 0, first->at.z};
    const auto moved = life::spots(land, sampler(), far);
    for (const auto& s : moved) EXPECT_FALSE(s.at.x == first->at.x && s.at.z == first->at.z && s.kind == first->kind);
    const engine::Vec3 closer{first->at.x + 109.99f, 0, first->at.z};
    const auto kept = life::spots(land, sampler(), closer);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const life::Spot& s) { return s == *first; }));
}

TEST(Critters, TheShippedMapGivesTheSameEmittersEveryRun) {
    const auto& game = battle_test::game();
    const client::view::ViewRotation rot{game.world->map().centre, 3};
    const Land land = client::battle::land::build(game.world->data(), rot);
    const client::battle::land::Sampler s(game.world->data(), rot);
    const auto spots = life::spots(land, s, {0, 0, 0});
    EXPECT_EQ(life::spots(land, s, {0, 0, 0}), spots);
    for (KitEffect k : {KitEffect::Frogs, KitEffect::Butterflies, KitEffect::Leaves})
        EXPECT_GT(count(spots, k), 0u) << static_cast<int>(k);
    EXPECT_EQ(count(spots, KitEffect::Birds), 6u);
}

}  // namespace
