// The ground in tiles: together they are the whole surface, with the same
// normals on the edges they share.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/land/land.h"

namespace {

using client::battle::land::Land;

TEST(LandTiles, CoverTheWholeSurfaceAndMeetWithoutSeams) {
    Land land = Land::flat(-3, 7, 11);
    for (std::size_t i = 0; i < land.height.size(); ++i) land.height[i] = std::sin(0.7f * static_cast<float>(i));
    const auto whole = client::battle::land::mesh(land);
    const auto tiles = client::battle::land::tiles(land, 4);
    ASSERT_EQ(tiles.size(), 9u);  // 0-4, 4-8, 8-10 each way
    std::size_t triangles = 0;
    for (const auto& t : tiles) {
        EXPECT_TRUE(t.valid());
        triangles += t.indices.size() / 3;
        // Every vertex of a tile is the whole mesh's vertex at that place.
        for (std::size_t v = 0; v < t.positions.size(); ++v) {
            const auto p = t.positions[v];
            const auto c = static_cast<std::size_t>(std::lround((p.x - land.origin_x) * 2));
            const auto r = static_cast<std::size_t>(std::lround((p.z - land.origin_z) * 2));
            const std::size_t k = r * land.side + c;
            EXPECT_EQ(p, whole.positions[k]);
            EXPECT_EQ(t.normals[v], whole.normals[k]);
        }
    }
    EXPECT_EQ(triangles, whole.indices.size() / 3);
    EXPECT_TRUE(client::battle::land::tiles(Land::flat(0, 0, 1), 4).empty());
    EXPECT_EQ(client::battle::land::tiles(land, 100).size(), 1u);
}

}  // namespace
