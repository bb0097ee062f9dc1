// The map's surroundings: the skirt's heights, its mesh (sunk inside the
// map, cells deep inside it left out) and the trees along the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle_helpers.h"
#include "client/battle/edge/edge.h"

namespace {

namespace edge = client::battle::edge;

const client::config::Game& game() { return battle_test::game(); }
sim::Vec2 centre() { return game().world->map().centre; }
float half() { return game().world->map().size_m / 2; }

TEST(EdgeNoise, RangesAndHashes) {
    for (int i = 0; i < 3000; ++i) {
        const float x = -300.0f + 0.71f * static_cast<float>(i), y = 90.0f - 0.43f * static_cast<float>(i);
        const float n = edge::noise11(x, y, 13);
        EXPECT_GE(n, 0.0f);
        EXPECT_LT(n, 1.0f);
        const float r = edge::ridge(n);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
        const float h = edge::hv(static_cast<std::uint32_t>(i) * 2654435761u);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
    }
    EXPECT_FLOAT_EQ(edge::ridge(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(edge::ridge(0.0f), 0.0f);
}

TEST(EdgeHeight, FlatInsideAndUpToFourMetresOut) {
    const sim::Vec2 c = centre();
    const float h = half();
    for (float t = -h; t <= h; t += 7.3f) {
        EXPECT_EQ(edge::height(game(), c.x + t, c.y + t * 0.3f), 0.0f);
        // On the side, and up to 4 m beyond it (the hills start there).
        for (float out : {0.0f, 1.0f, 3.99f}) {
            EXPECT_EQ(edge::height(game(), c.x + h + out, c.y + t), 0.0f) << t << " " << out;
            EXPECT_EQ(edge::height(game(), c.x + t, c.y - h - out), 0.0f) << t << " " << out;
        }
    }
    // Beyond: hills of 5 to 14 m by 45 m out, ridges up to 76 m more by 150 m.
    for (float t = -h; t <= h; t += 11.0f) {
        const float hill = edge::height(game(), c.x + h + 45, c.y + t);
        EXPECT_GE(hill, 5.0f - 1e-3f);
        EXPECT_LE(hill, 14.0f + 1e-3f);
        const float ridge = edge::height(game(), c.x + t, c.y + h + 150);
        EXPECT_GE(ridge, 5.0f + 28.0f - 1e-3f);
        EXPECT_LE(ridge, 14.0f + 76.0f + 1e-3f);
    }
    EXPECT_GT(edge::outside(game(), c.x + h + 10, c.y), 9.99f);
    EXPECT_LT(edge::outside(game(), c.x, c.y), -h + 0.01f);
}

TEST(EdgeSkirt, SunkInsideTheMapAndOpenDeepInside) {
    const client::view::ViewRotation rotation{centre(), 0};
    const auto mesh = edge::skirt(game(), rotation);
    const float reach = half() + 190;
    const auto n = static_cast<std::size_t>(std::ceil(2 * reach / 4));
    ASSERT_EQ(mesh.positions.size(), (n + 1) * (n + 1));
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
    EXPECT_TRUE(mesh.valid());
    const auto match = [&](const engine::Vec3& p) { return rotation.to_sim(p); };
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto& p = mesh.positions[i];
        const sim::Vec2 m = match(p);
        const float d = edge::outside(game(), m.x, m.y);
        if (d < -0.01f) {
            EXPECT_FLOAT_EQ(p.y, -3.0f) << i;
        }
        if (d > 0.01f) {
            EXPECT_GE(p.y, 0.0f) << i;
        }
        EXPECT_FLOAT_EQ(mesh.uvs[i][0], p.x / 6);
        EXPECT_FLOAT_EQ(mesh.uvs[i][1], p.z / 6);
        EXPECT_EQ(mesh.colors[i][3], 1.0f);
        const float len = std::sqrt(mesh.normals[i].x * mesh.normals[i].x + mesh.normals[i].y * mesh.normals[i].y +
                                    mesh.normals[i].z * mesh.normals[i].z);
        EXPECT_NEAR(len, 1.0f, 1e-4f);
        EXPECT_GT(mesh.normals[i].y, 0.0f);
    }
    // Every drawn cell has a corner no deeper than 4 m inside the map, and
    // some cells are left out; triangles face up.
    ASSERT_EQ(mesh.indices.size() % 6, 0u);
    EXPECT_LT(mesh.indices.size(), n * n * 6);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 6) {
        float deepest = -1e9f;
        for (std::size_t k = 0; k < 6; ++k) {
            const sim::Vec2 m = match(mesh.positions[mesh.indices[t + k]]);
            deepest = std::max(deepest, edge::outside(game(), m.x, m.y));
        }
        EXPECT_GE(deepest, -4.0f - 1e-3f) << t;
        const auto& a = mesh.positions[mesh.indices[t]];
        const auto& b = mesh.positions[mesh.indices[t + 1]];
        const auto& c = mesh.positions[mesh.indices[t + 2]];
        EXPECT_GT(engine::cross(b - a, c - a).y, 0.0f) << t;
    }
    // Far out the ridges carry snow: some vertex is nearly white.
    bool snow = false;
    for (const auto& c : mesh.colors) snow = snow || (c[0] > 0.9f && c[2] > 0.95f);
    EXPECT_TRUE(snow);
}

TEST(EdgeTrees, NearAndFarNamesAlongTheEdge) {
    const std::vector<std::string> near{"tree_01", "tree_02"}, far{"pine_01"};
    const auto trees = edge::trees(game(), near, far);
    ASSERT_GT(trees.size(), 200u);
    std::set<std::string> names;
    for (const auto& t : trees) {
        const float d = edge::outside(game(), t.at.x, t.at.y);
        EXPECT_GE(d, 0.5f);
        EXPECT_LT(d, 48.0f);
        EXPECT_EQ(t.shadows, d < 12.0f);
        EXPECT_FALSE(t.fit);
        EXPECT_GE(t.scale, 0.85f);
        EXPECT_LT(t.scale, 1.35f);
        EXPECT_EQ(t.height, edge::height(game(), t.at.x, t.at.y));
        if (t.name == "pine_01") {
            EXPECT_GT(d, 22.0f);
        }
        names.insert(t.name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"tree_01", "tree_02", "pine_01"}));
    // The same map, the same trees.
    EXPECT_EQ(edge::trees(game(), near, far), trees);
    // No far names: near names everywhere, on the same cells.
    const auto only_near = edge::trees(game(), near, {});
    ASSERT_EQ(only_near.size(), trees.size());
    for (std::size_t i = 0; i < trees.size(); ++i) {
        EXPECT_NE(only_near[i].name, "pine_01");
        EXPECT_EQ(only_near[i].at, trees[i].at);
    }
    // No names at all: no trees; no near names: only far cells keep one.
    EXPECT_TRUE(edge::trees(game(), {}, {}).empty());
    const auto only_far = edge::trees(game(), {}, far);
    EXPECT_LT(only_far.size(), trees.size());
    for (const auto& t : only_far) EXPECT_EQ(t.name, "pine_01");
}

}  // namespace
