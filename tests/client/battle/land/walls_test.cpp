// The sampler's wall and gate distances alone are the zone sample's own, to
// the bit, wherever the point and whichever the seat: the wall weeds are
// placed by them instead of by the whole sample.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle_helpers.h"
#include "client/battle/land/land.h"

namespace {

namespace land = client::battle::land;

TEST(SamplerWalls, WallAndGateDistancesAreTheZoneSamplesOwn) {
    const auto& game = battle_test::game();
    std::uint32_t s = 12345;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (std::uint32_t turns = 0; turns < 4; ++turns) {
        const land::Sampler sampler(game.world->data(), {game.world->map().centre, turns});
        for (int i = 0; i < 2000; ++i) {
            const float x = (next() - 0.5f) * 360, z = (next() - 0.5f) * 360;
            const auto zones = sampler.zones(x, z);
            const auto walls = sampler.wall_gate(x, z);
            ASSERT_EQ(walls.wall, zones.wall) << x << ", " << z << " seat view " << turns;
            ASSERT_EQ(walls.gate, zones.gate) << x << ", " << z << " seat view " << turns;
        }
    }
}

}  // namespace
