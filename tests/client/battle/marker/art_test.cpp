// The marker's prebuilt art: ribbon geometry along the flight path, the
// two shape textures, and the age schedule that picks frames and levels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "client/battle/marker/marker.h"

namespace {

namespace marker = client::battle::marker;
using engine::Vec3;

constexpr float pi = std::numbers::pi_v<float>;

float len(Vec3 v) { return std::sqrt(engine::dot(v, v)); }
Vec3 unit(Vec3 v) { return v * (1.0f / len(v)); }

// The flight path as the arrows are meant to fly it.
Vec3 path(int arrow, float u) {
    const float a = 0.7f * (1 - u) + float(arrow) * 2 * pi / 3;
    const float r = 2.6f - 2.25f * u;
    return {r * std::sin(a), 1.1f * std::sin(pi * u), r * std::cos(a)};
}
Vec3 tangent(int arrow, float u) { return unit(path(arrow, u + 0.004f) - path(arrow, u - 0.004f)); }

Vec3 centre(const render::Mesh& m, std::size_t k) { return (m.positions[2 * k] + m.positions[2 * k + 1]) * 0.5f; }
Vec3 across(const render::Mesh& m, std::size_t k) { return m.positions[2 * k + 1] - m.positions[2 * k]; }

TEST(MarkerRibbon, SixtyFiveCentrePointsBackFromTheHead) {
    for (int arrow = 0; arrow < 3; ++arrow)
        for (int frame : {0, 10, 23, 47}) {
            SCOPED_TRACE(testing::Message() << "arrow " << arrow << " frame " << frame);
            const float head = float(frame) / 47;
            const render::Mesh m = marker::ribbon(arrow, head);
            ASSERT_TRUE(m.valid());
            ASSERT_EQ(m.positions.size(), 130u);
            ASSERT_EQ(m.normals.size(), 130u);
            ASSERT_EQ(m.uvs.size(), 130u);
            EXPECT_EQ(m.indices.size(), 64u * 6u);
            // Point 0 sits just behind the head along the head's direction.
            const Vec3 want = path(arrow, head) - tangent(arrow, head) * 0.03375f;
            EXPECT_LT(len(centre(m, 0) - want), 1e-4f);
            // The strip is laid over 2.16 m of path: from the first mark to
            // the last, 63 / 64 of it, in even steps (walked in steps of
            // 0.002 of the parameter, about 9 mm of path each).
            float walked = 0;
            for (std::size_t k = 2; k <= 64; ++k) {
                const float step = len(centre(m, k) - centre(m, k - 1));
                EXPECT_NEAR(step, 2.16f / 64, 0.012f) << k;
                walked += step;
            }
            EXPECT_NEAR(walked, 2.16f * 63 / 64, 0.03f);
            // Near the head the points keep the head's direction: set back
            // along it from the path point (k - 0.5) / 64 of 2.16 m back.
            float u = head, along = 0;
            Vec3 at = path(arrow, u);
            for (std::size_t k = 1; k <= 12; ++k) {
                const float goal = (float(k) - 0.5f) / 64 * 2.16f;
                while (along < goal) {
                    u -= 1e-5f;
                    const Vec3 next = path(arrow, u);
                    along += len(next - at);
                    at = next;
                }
                EXPECT_LT(len(centre(m, k) + tangent(arrow, head) * 0.03375f - at), 0.01f) << k;
            }
            // It trails behind the head: every point is further back than
            // the one before, seen along the head's direction.
            for (std::size_t k = 1; k <= 64; ++k)
                EXPECT_LT(engine::dot(centre(m, k) - centre(m, 0), tangent(arrow, head)), 0.0f) << k;
        }
}

TEST(MarkerRibbon, WideHeadNarrowTailAndTheirTextureCoordinates) {
    const render::Mesh m = marker::ribbon(1, 0.6f);
    struct Case {
        std::size_t k;
        float width;
    };
    // 22 % of 64 is 14.08, 28 % is 17.92; halfway between, the smoothstep
    // has taken off half of the narrowing.
    for (const Case c : {Case{0, 0.9f}, Case{14, 0.9f}, Case{16, 0.9f * 0.71f}, Case{18, 0.378f}, Case{64, 0.378f}}) {
        SCOPED_TRACE(c.k);
        EXPECT_NEAR(len(across(m, c.k)), c.width, 1e-4f);
        const float w = c.width / 0.9f;
        EXPECT_NEAR(m.uvs[2 * c.k][0], 0.5f - w / 2, 1e-5f);
        EXPECT_NEAR(m.uvs[2 * c.k + 1][0], 0.5f + w / 2, 1e-5f);
        EXPECT_FLOAT_EQ(m.uvs[2 * c.k][1], float(c.k) / 64);
    }
}

TEST(MarkerRibbon, HalfRollInFlightUntwistedOnLanding) {
    // The flat side (perpendicular to the ribbon and to world up) against
    // the side the ribbon has: the same once landed, reversed at the start
    // and turned a quarter halfway.
    struct Case {
        float head;
        float agreement;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.0f, -1.0f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(c.head);
        const render::Mesh m = marker::ribbon(2, c.head);
        for (std::size_t k = 1; k < 64; ++k) {
            const Vec3 seg = unit(centre(m, k - 1) - centre(m, k + 1));
            const Vec3 flat = unit(engine::cross(seg, {0, 1, 0}));
            const Vec3 side = unit(across(m, k));
            EXPECT_NEAR(engine::dot(side, flat), c.agreement, 1e-3f) << k;
            EXPECT_NEAR(engine::dot(side, seg), 0, 1e-3f) << k;
            // The normal stands on both.
            EXPECT_NEAR(len(m.normals[2 * k]), 1, 1e-4f);
            EXPECT_NEAR(engine::dot(m.normals[2 * k], side), 0, 1e-3f);
            EXPECT_NEAR(engine::dot(m.normals[2 * k], seg), 0, 1e-3f);
        }
    }
    // Landed, the head meets the 0.35 m circle on the ground.
    const render::Mesh landed = marker::ribbon(0, 1.0f);
    const Vec3 tip = centre(landed, 0) + tangent(0, 1.0f) * 0.03375f;
    EXPECT_NEAR(std::hypot(tip.x, tip.z), 0.35f, 1e-4f);
    EXPECT_NEAR(tip.y, 0, 1e-4f);
}

TEST(MarkerRibbon, TheThreeArrowsFlyAThirdOfATurnApart) {
    const render::Mesh a = marker::ribbon(0, 0.3f), b = marker::ribbon(1, 0.3f);
    const engine::Quat turn = engine::Quat::from_axis_angle({0, 1, 0}, 2 * pi / 3);
    for (std::size_t i = 0; i < a.positions.size(); ++i)
        EXPECT_LT(len(turn.rotate(a.positions[i]) - b.positions[i]), 1e-4f) << i;
}

TEST(MarkerTextures, RingAndDotAlphaOnWhite) {
    struct Case {
        float (*shape)(float, float);
        std::uint32_t col, row;
        std::uint8_t alpha;
    };
    const Case cases[] = {
        {marker::ring_shape, 64, 64, 0},    {marker::ring_shape, 0, 0, 0},    {marker::ring_shape, 115, 64, 255},
        {marker::ring_shape, 64, 10, 255},  {marker::ring_shape, 120, 64, 173}, {marker::ring_shape, 124, 64, 28},
        {marker::ring_shape, 107, 64, 51},  {marker::ring_shape, 100, 64, 0},
        {marker::dot_shape, 64, 64, 255},   {marker::dot_shape, 90, 64, 81},  {marker::dot_shape, 95, 64, 48},
        {marker::dot_shape, 100, 64, 23},   {marker::dot_shape, 110, 64, 0},  {marker::dot_shape, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.shape == marker::ring_shape ? "ring " : "dot ") << c.col << "," << c.row);
        const render::Image image = marker::shape_texture(c.shape);
        ASSERT_EQ(image.width, 128u);
        ASSERT_EQ(image.height, 128u);
        EXPECT_EQ(image.encoding, render::Encoding::srgb);
        ASSERT_EQ(image.levels.size(), 1u);
        ASSERT_EQ(image.levels[0].size(), 128u * 128u * 4u);
        EXPECT_EQ(image.levels[0][(c.row * 128 + c.col) * 4 + 3], c.alpha);
    }
    for (auto shape : {marker::ring_shape, marker::dot_shape}) {
        const render::Image image = marker::shape_texture(shape);
        const auto& t = image.levels[0];
        for (std::uint32_t row = 0; row < 128; ++row)
            for (std::uint32_t col = 0; col < 128; ++col) {
                const std::size_t i = (row * 128 + col) * 4;
                ASSERT_EQ(t[i], 255);
                ASSERT_EQ(t[i + 1], 255);
                ASSERT_EQ(t[i + 2], 255);
                // Round shapes: mirrored and transposed texels agree.
                ASSERT_EQ(t[i + 3], t[(row * 128 + (127 - col)) * 4 + 3]);
                ASSERT_EQ(t[i + 3], t[(col * 128 + row) * 4 + 3]);
            }
    }
}

TEST(MarkerPose, FramesLevelsAndScalesOverTheLife) {
    struct Case {
        float seconds;
        marker::Pose pose;
    };
    const auto dot = [](float r) { return (std::sin(18 * r) * 0.25f + 1) * 0.35f; };
    const Case cases[] = {
        // Born: the arrows at the start of the path, all dark.
        {0.0f, {0, 0, 0.8f, 0, dot(0), 0}},
        // Fully bright once 12 % of the life is past (the dot after 10 %).
        {0.114f, {6, 8, 0.8f, 0, dot(0.12f), 8}},
        // Landed at 55 % of the life (0.5225 s): the last frame from then on,
        // as the ring flashes up.
        {0.5225f, {47, 8, 0.9421f, 7, dot(0.55f), 8}},
        {0.6f, {47, 1, 1.2979f, 6, dot(0.6f / 0.95f), 8}},
        {0.7f, {47, 0, 1.9192f, 4, dot(0.7f / 0.95f), 5}},
        {0.9f, {47, 0, 2.9398f, 0, dot(0.9f / 0.95f), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const marker::Pose p = marker::pose_at(c.seconds / marker::life_s);
        EXPECT_EQ(p.ribbon_frame, c.pose.ribbon_frame);
        EXPECT_EQ(p.ribbon_level, c.pose.ribbon_level);
        if (c.pose.ring_scale > 0) { EXPECT_NEAR(p.ring_scale, c.pose.ring_scale, 2e-3f); }
        EXPECT_EQ(p.ring_level, c.pose.ring_level);
        EXPECT_NEAR(p.dot_scale, c.pose.dot_scale, 1e-5f);
        EXPECT_EQ(p.dot_level, c.pose.dot_level);
    }
    // The ring grows from 0.8 to 3.0; the arrows never pass the last frame.
    EXPECT_NEAR(marker::pose_at(0.4675f).ring_scale, 0.8f, 1e-6f);
    EXPECT_NEAR(marker::pose_at(0.9999f).ring_scale, 3.0f, 1e-4f);
    for (float r = 0.55f; r < 1.0f; r += 0.01f) EXPECT_EQ(marker::pose_at(r).ribbon_frame, 47u) << r;
    for (float r = 0.0f; r < 0.5f; r += 0.01f) EXPECT_LT(marker::pose_at(r).ribbon_frame, 47u) << r;
}

}  // namespace
