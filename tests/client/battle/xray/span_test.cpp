/*
 * Checks how an occluder is packed into three vectors, how a look from the eye to a fragment is
 * tested against such vectors, and how the overlay is shaded. Packing chooses between a cylinder
 * and a box and stores the choice in the w of the first vector; the hiding test reads the same
 * layout. The hiding cases write their vectors by hand through one(), so a packing mistake does
 * not disturb them. Lengths are in metres.
 */
#include "client/battle/xray/span.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace xray = client::battle::xray;
using xray::Occluder;
using xray::Vec3;
using xray::Vec4;

constexpr Vec4 straight{1, 0, 0, 1};

// The larger horizontal half over the smaller picks the shape: up to 1.6 gives a cylinder with w
// 1, above that a box with w 0. A cylinder keeps its halves and gets a radius of 0.9 times the
// smaller one, so {2, 4, 2} gives 1.8. A box has its two horizontal halves cut to 0.9 instead, and
// its height stays whole.
TEST(XrayPack, FootprintRatioChoosesCylinderOrBox) {
    struct Case {
        const char* what;
        Vec3 half;
        std::array<Vec4, 2> packed;
    } cases[] = {
        {"square footprint", {2, 4, 2}, {{{5, 4, 6, 1}, {2, 4, 2, 0.9f * 2}}}},
        {"ratio exactly 1.6", {1.6f, 3, 1}, {{{5, 4, 6, 1}, {1.6f, 3, 1, 0.9f * 1}}}},
        {"ratio just above 1.6", {1.6001f, 3, 1}, {{{5, 4, 6, 0}, {0.9f * 1.6001f, 3, 0.9f * 1, 0}}}},
        {"long along the second axis", {1, 3, 5}, {{{5, 4, 6, 0}, {0.9f * 1, 3, 0.9f * 5, 0}}}},
        {"no width at all", {0, 3, 0}, {{{5, 4, 6, 1}, {0, 3, 0, 0.9f * 0.001f}}}},
        {"a flat plate", {0, 3, 0.5f}, {{{5, 4, 6, 0}, {0, 3, 0.9f * 0.5f, 0}}}},
    };
    const Vec4 axes{0.6f, 0.8f, -0.8f, 0.6f};
    for (const Case& c : cases) {
        const auto v = xray::pack(Occluder{axes, {5, 4, 6}, c.half});
        EXPECT_EQ(v[0], c.packed[0]) << c.what;
        EXPECT_EQ(v[1], c.packed[1]) << c.what;
        EXPECT_EQ(v[2], axes) << c.what;
    }
}

TEST(XrayPack, ListZeroesTheRestAndStopsWhereTheBlockEnds) {
    std::vector<Occluder> occluders(200, Occluder{straight, {1, 2, 3}, {1, 1, 1}});
    // Filled with nines so that a slot the packer failed to clear cannot pass for a zero.
    std::vector<Vec4> block(xray::max_vectors, Vec4{9, 9, 9, 9});
    xray::pack(std::span<const Occluder>(occluders).first(2), block);
    EXPECT_EQ(block[0], (Vec4{1, 2, 3, 1}));
    // Second occluder, third vector: 1 * 3 + 2 = 5.
    EXPECT_EQ(block[5], straight);
    EXPECT_EQ(block[6], Vec4{});
    EXPECT_EQ(block.back(), Vec4{});

    xray::pack(occluders, block);
    // 200 occluders would need 600 vectors; the last three of the block hold one whole occluder,
    // not a cut one.
    EXPECT_EQ(block[xray::max_vectors - 3], (Vec4{1, 2, 3, 1}));
}

// One packed occluder in a block of its own.
std::vector<Vec4> one(Vec4 centre, Vec4 size, Vec4 axes = straight) { return {centre, size, axes}; }

TEST(XraySpan, CylinderCases) {
    // A tower at the origin, 6 m high, radius 1.8 m; the eye south of it.
    const auto tower = one({0, 3, 0, 1}, {2, 3, 2, 1.8f});
    const Vec3 eye{0, 10, -30};
    struct Case {
        const char* what;
        Vec3 eye, fragment;
        bool hidden;
    } cases[] = {
        {"behind the tower", eye, {0, 1, 10}, true},
        {"beside the tower", eye, {3, 1, 10}, false},
        {"above the tower", {0, 20, -30}, {0, 19, 10}, false},
        {"in front of the tower", eye, {0, 1, -5}, false},
        {"the tower behind the eye", {0, 3, 5}, {0, 3, 10}, false},
        {"a fragment 0.4 m into the tower", {0, 3, -20}, {0, 3, -1.4f}, false},
        {"a fragment 0.6 m into the tower", {0, 3, -20}, {0, 3, -1.2f}, true},
        {"a straight-down look has no ground path", {0, 50, 0}, {0, 0, 0}, false},
        {"a horizontal look inside the band", {-20, 3, 0}, {20, 3, 0}, true},
        {"a horizontal look above the band", {-20, 6.5f, 0}, {20, 6.5f, 0}, false},
    };
    // The 0.5 is how far past the entry a fragment may lie and still be visible. The tower's front
    // is at z = -1.8, so a fragment at -1.4 is 0.4 in and shows, while one at -1.2 is 0.6 in and
    // is hidden.
    for (const Case& c : cases) EXPECT_EQ(xray::hidden(tower, 1, c.eye, c.fragment, 0.5f), c.hidden) << c.what;
}

TEST(XraySpan, BoxCases) {
    // A wall 10 m long across the view, 2 m thick, 6 m high.
    const auto wall = one({0, 3, 0, 0}, {5, 3, 1, 0});
    struct Case {
        const char* what;
        Vec3 eye, fragment;
        bool hidden;
    } cases[] = {
        {"behind the wall", {0, 3, -20}, {0, 1, 10}, true},
        {"past its end", {0, 3, -20}, {8, 1, 10}, false},
        {"touching its front", {0, 3, -20}, {0, 3, -0.6f}, false},
        {"0.6 m behind its front", {0, 3, -20}, {0, 3, -0.4f}, true},
        {"before the wall", {0, 3, -20}, {0, 3, -2}, false},
        {"over the wall", {0, 8, -20}, {0, 7, 10}, false},
    };
    // Past the end is a near miss: the look reaches the front face z = -1 at x = 8 * 19 / 30 =
    // 5.07, just outside the half length of 5.
    for (const Case& c : cases) EXPECT_EQ(xray::hidden(wall, 1, c.eye, c.fragment, 0.5f), c.hidden) << c.what;

    // Turned a quarter: its long side runs along world z, so a look along x
    // at z = 4 meets it, which the unturned wall would not.
    const auto turned = one({0, 3, 0, 0}, {5, 3, 1, 0}, {0, 1, 1, 0});
    EXPECT_TRUE(xray::hidden(turned, 1, {-20, 3, 4}, {10, 3, 4}, 0.5f));
    EXPECT_FALSE(xray::hidden(wall, 1, {-20, 3, 4}, {10, 3, 4}, 0.5f));
}

TEST(XraySpan, OnlyTheCountedOccludersHide) {
    std::vector<Vec4> boxes = one({100, 3, 0, 1}, {2, 3, 2, 1.8f});
    for (const Vec4& v : one({0, 3, 0, 1}, {2, 3, 2, 1.8f})) boxes.push_back(v);
    const Vec3 eye{0, 10, -30}, fragment{0, 1, 10};
    // The first occluder stands 100 m to the side and the second in the way, so the answer turns
    // once the count reaches two.
    EXPECT_FALSE(xray::hidden(boxes, 0, eye, fragment, 0.5f));
    EXPECT_FALSE(xray::hidden(boxes, 1, eye, fragment, 0.5f));
    EXPECT_TRUE(xray::hidden(boxes, 2, eye, fragment, 0.5f));
    EXPECT_TRUE(xray::hidden(boxes, 1000, eye, fragment, 0.5f));  // bounded by the block
    EXPECT_FALSE(xray::hidden(boxes, 2, eye, eye, 0.5f));          // no ray at all
}

TEST(XrayShade, RimBrightensAndTagScalesTheAlpha) {
    const Vec4 blue{0.03f, 0.17f, 0.89f, 0.7f};
    // Facing the camera: no rim, 0.65 of the alpha.
    const auto facing = xray::shade(blue, 0.8f, {0, 0, -2}, {0, 0, -10}, {0, 0, 0}, 1000);
    EXPECT_FLOAT_EQ(facing.rgb.x, 0.03f);
    EXPECT_FLOAT_EQ(facing.rgb.z, 0.89f);
    EXPECT_FLOAT_EQ(facing.alpha, 0.7f * 0.65f);
    // At the silhouette: rgb times 1.8, the whole alpha; half strength.
    const auto edge = xray::shade(blue, 0.8f, {1, 0, 0}, {0, 0, -10}, {0, 0, 0}, 500);
    EXPECT_FLOAT_EQ(edge.rgb.y, 0.17f * 1.8f);
    // Tag 500 means 500 / 1000, so 0.7 becomes 0.35; the factor 0.65 of the facing case has risen
    // to 1 at the edge.
    EXPECT_FLOAT_EQ(edge.alpha, 0.7f * 0.5f);
    // Only the tag's low ten bits count.
    EXPECT_FLOAT_EQ(xray::shade(blue, 0.8f, {1, 0, 0}, {0, 0, -10}, {0, 0, 0}, 1024 + 250).alpha, 0.7f * 0.25f);
    EXPECT_EQ(xray::shade(blue, 0.8f, {1, 0, 0}, {0, 0, -10}, {0, 0, 0}, 0).alpha, 0.0f);
}

}  // namespace
