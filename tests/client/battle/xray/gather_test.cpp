#include "client/battle/xray/gather.h"
#include "client/battle/xray/look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace xray = client::battle::xray;
using xray::Occluder;
using xray::Vec3;

Occluder bulk(float x, float z, float half_height, float tag = 0) {
    return Occluder{{1, 0, 0, 1}, {x, half_height, z}, {1 + tag, half_height, 1}};
}

TEST(XrayGather, HeightAndReachLimits) {
    const Vec3 focus{10, 0, 10};
    const std::vector<Occluder> bulks{
        bulk(10, 20, 1.25f),         // exactly 2.5 m high: kept
        bulk(10, 20, 1.2499f),       // just lower: never hides
        bulk(70, 10, 5.0f),          // exactly 60 m away on the ground: kept
        bulk(70.01f, 10, 5.0f),      // just beyond
        bulk(10, 10, 5.0f),          // at the focus
    };
    std::vector<Occluder> out{bulk(0, 0, 9)};  // stale content goes
    xray::nearest(bulks, focus, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], bulks[4]);
    EXPECT_EQ(out[1], bulks[0]);
    EXPECT_EQ(out[2], bulks[2]);

    // The focus's height does not count.
    xray::nearest(bulks, {10, 500, 10}, out);
    EXPECT_EQ(out.size(), 3u);
}

TEST(XrayGather, KeepsTheNearest192WithTiesInInputOrder) {
    std::vector<Occluder> bulks;
    for (int i = 299; i >= 0; --i) bulks.push_back(bulk(static_cast<float>(i) * 0.1f, 0, 3, 0));
    // Two at the same distance as the nearest: they follow it in input order.
    bulks.push_back(bulk(0, 0, 3, 1));
    bulks.push_back(bulk(0, 0, 3, 2));
    std::vector<Occluder> out;
    xray::nearest(bulks, {0, 0, 0}, out);
    ASSERT_EQ(out.size(), 192u);
    EXPECT_EQ(out[0].half.x, 1.0f);
    EXPECT_EQ(out[1].half.x, 2.0f);
    EXPECT_EQ(out[2].half.x, 3.0f);
    EXPECT_FLOAT_EQ(out.back().centre.x, 18.9f);
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i - 1].centre.x, out[i].centre.x);
}

TEST(XrayGather, RebuildsAtMostTwiceASecondAndOnlyAfterAChange) {
    xray::Schedule s;
    const Vec3 here{0, 0, 0};
    // The first list waits half a second into the match.
    EXPECT_FALSE(xray::due(s, here, false, 0.25f));
    EXPECT_TRUE(xray::due(s, here, false, 0.25f));
    EXPECT_EQ(s.focus, here);
    // A quiet spell never rebuilds, however long.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(xray::due(s, here, false, 0.1f));
    // A pan of exactly 12 m keeps the list; any farther rebuilds at once.
    EXPECT_FALSE(xray::due(s, {12, 7, 0}, false, 0.1f));
    EXPECT_TRUE(xray::due(s, {12.01f, 0, 0}, false, 0.1f));
    // A bulk change right after a rebuild waits for the half second.
    EXPECT_FALSE(xray::due(s, {12.01f, 0, 0}, true, 0.2f));
    EXPECT_FALSE(xray::due(s, {12.01f, 0, 0}, false, 0.2f));
    EXPECT_TRUE(xray::due(s, {12.01f, 0, 0}, false, 0.1f));
}

TEST(XrayLook, PaletteByOwner) {
    using sim::ids::Owner;
    struct Case {
        Owner owner;
        std::uint8_t own;
        xray::Rgb colour;
    } cases[] = {
        {Owner::of_seat(2), 2, {0.18f, 0.45f, 0.95f}}, {Owner::of_seat(0), 2, {0.86f, 0.2f, 0.2f}},
        {Owner::of_seat(0), 0, {0.18f, 0.45f, 0.95f}}, {Owner::of_seat(1), 0, {0.25f, 0.7f, 0.3f}},
        {Owner::of_seat(3), 0, {0.95f, 0.55f, 0.15f}}, {Owner::of_seat(6), 0, {0.6f, 0.3f, 0.8f}},
        {Owner::neutral(), 0, {0.6f, 0.6f, 0.6f}},
    };
    for (const Case& c : cases) EXPECT_EQ(xray::palette(c.owner, c.own), c.colour);
}

TEST(XrayLook, FadeTimingAndTag) {
    float level = 0;
    for (int i = 0; i < 4; ++i) level = xray::step(level, true, 0.0625f);
    EXPECT_EQ(level, 1.0f);  // up in 0.25 s
    EXPECT_EQ(xray::step(level, true, 1.0f), 1.0f);
    level = xray::step(level, false, 0.175f);
    EXPECT_NEAR(level, 0.5f, 1e-6f);
    level = xray::step(level, false, 0.175f);
    EXPECT_NEAR(level, 0.0f, 1e-6f);  // down in 0.35 s
    EXPECT_EQ(xray::step(0.0f, false, 1.0f), 0.0f);
    EXPECT_EQ(xray::step(std::numeric_limits<float>::quiet_NaN(), false, 0.1f), 0.0f);

    struct Case {
        float level;
        std::uint32_t tag;
        bool shows;
    } cases[] = {
        {0.0f, 0, false},     {0.001f, 1, false},   {0.0011f, 1, true},  {0.0004f, 0, false},
        {0.5f, 500, true},    {0.9996f, 1000, true}, {1.0f, 1000, true}, {3.0f, 1000, true},
        {-1.0f, 0, false},    {std::numeric_limits<float>::quiet_NaN(), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xray::tag_of(c.level), c.tag) << c.level;
        EXPECT_EQ(xray::shows(c.level), c.shows) << c.level;
    }
}

}  // namespace
