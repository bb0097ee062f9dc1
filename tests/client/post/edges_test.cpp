// The soft-edges and occlusion steps' per-pixel maths at their edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/post/edges.h"
#include "client/post/occlusion.h"

namespace {

using namespace client::post;

// A picture of w x h: bright left of column `split`, dark right; depth
// `near` left, `far` right.
edges::Picture split_picture(std::size_t w, std::size_t h, std::size_t split, float near, float far) {
    edges::Picture p;
    p.width = w;
    p.height = h;
    p.colour = [=](float u, float) {
        const float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(w);
        return x < static_cast<float>(split) ? edges::Rgba{1, 1, 1, 1} : edges::Rgba{0, 0, 0, 1};
    };
    p.depth = [=](std::size_t x, std::size_t) { return x < split ? near : far; };
    return p;
}

float u_of(std::size_t x, std::size_t w) { return (static_cast<float>(x) + 0.5f) / static_cast<float>(w); }

TEST(SoftEdges, OnlyAcrossAJumpAboveTheThreshold) {
    const edges::Picture p = split_picture(100, 100, 50, 0.2f, 0.9f);
    const edges::SoftEdges s{{0.6f, 0.004f, 0.03f, 0}};
    const edges::Rgba at_edge = edges::soften_pixel(s, p, u_of(49, 100), 0.5f);
    EXPECT_LT(at_edge[0], 1.0f);
    EXPECT_GT(at_edge[0], 0.0f);
    EXPECT_EQ(at_edge[3], 1.0f);
    // Far from the jump, at strength 0 and under the threshold: unchanged.
    EXPECT_EQ(edges::soften_pixel(s, p, u_of(10, 100), 0.5f), (edges::Rgba{1, 1, 1, 1}));
    const edges::SoftEdges off{{0, 0.004f, 0.03f, 0}};
    EXPECT_EQ(edges::soften_pixel(off, p, u_of(49, 100), 0.5f), (edges::Rgba{1, 1, 1, 1}));
    const edges::Picture small_jump = split_picture(100, 100, 50, 0.500f, 0.501f);
    EXPECT_EQ(edges::soften_pixel(s, small_jump, u_of(49, 100), 0.5f), (edges::Rgba{1, 1, 1, 1}));
}

TEST(SoftEdges, ReachBordersAndTheSky) {
    // A reach under one pixel still looks one pixel away.
    const edges::Picture p = split_picture(100, 100, 50, 0.2f, 0.9f);
    const edges::SoftEdges tiny{{1, 0.004f, 0.0001f, 0}};
    EXPECT_GT(edges::edge_weight(tiny, p, u_of(49, 100), 0.5f), 0.9f);
    EXPECT_EQ(edges::edge_weight(tiny, p, u_of(47, 100), 0.5f), 0.0f);
    // A border pixel reads its own depth beyond the picture: no edge.
    const edges::Picture flat = split_picture(100, 100, 100, 0.3f, 0.3f);
    EXPECT_EQ(edges::edge_weight(tiny, flat, u_of(0, 100), 0.5f), 0.0f);
    EXPECT_EQ(edges::edge_weight(tiny, flat, u_of(99, 100), 0.99f), 0.0f);
    // The sky (depth 0 after turning the reversed depth round) is floored:
    // the ratio stays finite.
    const edges::Picture sky = split_picture(100, 100, 50, 0.0f, 0.4f);
    const float w = edges::edge_weight(tiny, sky, u_of(49, 100), 0.5f);
    EXPECT_TRUE(std::isfinite(w));
    EXPECT_FLOAT_EQ(w, 1.0f);
    EXPECT_EQ(edges::forward_depth(1.0f), 0.0f);
    EXPECT_EQ(edges::forward_depth(0.0f), 1.0f);
}

TEST(Occlusion, StrengthAndCreases) {
    const occlusion::Occlusion none{{0, 0, 0, 0}}, full{{1, 0, 0, 0}};
    EXPECT_EQ(occlusion::factor(none, 0.2f), 1.0f);
    EXPECT_FLOAT_EQ(occlusion::factor(full, 0.2f), 0.2f);
    EXPECT_EQ(occlusion::factor(full, -1.0f), 0.0f);
    EXPECT_EQ(occlusion::factor(full, 3.0f), 1.0f);
    // A slanted plane is open; a crease is not; an object far in front is
    // not a crease.
    const std::array<float, 8> plane{0.40f, 0.41f, 0.42f, 0.43f, 0.60f, 0.59f, 0.58f, 0.57f};
    EXPECT_NEAR(occlusion::visibility(0.5f, plane, 0.02f), 1.0f, 1e-5f);
    const std::array<float, 8> crease{0.49f, 0.49f, 0.49f, 0.49f, 0.49f, 0.49f, 0.49f, 0.49f};
    EXPECT_LT(occlusion::visibility(0.5f, crease, 0.02f), 0.6f);
    const std::array<float, 8> in_front{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    EXPECT_EQ(occlusion::visibility(0.5f, in_front, 0.02f), 1.0f);
}

}  // namespace
