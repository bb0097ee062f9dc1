// The flow image: its fallback where nothing runs, its saturation on steep
// ground, its edges and its independence of the thread count.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/flow/flow.h"
#include "client/battle/land/land.h"
#include "sim/map/land.h"

namespace {

namespace flow = client::battle::flow;
using client::battle::land::Land;

flow::Texel at(const render::Image& img, std::size_t c, std::size_t r) {
    const std::size_t i = (r * img.width + c) * 4;
    const auto& p = img.levels[0];
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST(FlowImage, EncodingFallsBackWhereNothingRuns) {
    EXPECT_EQ(flow::encode(0, 0, 0), (flow::Texel{255, 128, 0, 255}));
    // Directions that agree keep their strength; ones that cancel lose it.
    EXPECT_EQ(flow::encode(0, 0.8f, 0.8f), (flow::Texel{128, 255, 204, 255}));
    EXPECT_EQ(flow::encode(-0.1f, 0, 0.8f).b, 26);
    EXPECT_EQ(flow::encode(-0.1f, 0, 0.8f).r, 0);
}

TEST(FlowImage, TheFieldIsWalkHeightAndNoise) {
    Land land = Land::flat(-10, -10, 41, 2);
    land.walk.assign(land.walk.size(), -3);
    const float noise = (sim::map::land::fbm(0.045f * 1.5f, 0.045f * 2.5f, 171) - 0.5f) * 7.0f;
    EXPECT_FLOAT_EQ(flow::field(land, 1.5f, 2.5f), -3 + 1.5f * 2 + noise);
}

// Ground rising 4 m per metre along x: the contours run along z, the
// gradient saturates, and the edge texels, blurred with repeated edge
// values, are as strong as the middle.
TEST(FlowImage, SteepGroundSaturatesUpToTheEdges) {
    Land land = Land::flat(-50, -50, 201, 0);
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t c = 0; c < land.side; ++c) land.height[r * land.side + c] = 2.0f * static_cast<float>(c);
    const auto img = flow::image(land);
    EXPECT_EQ(img.width, 1024u);
    EXPECT_EQ(img.encoding, render::Encoding::linear);
    EXPECT_EQ(img.sampler.wrap_u, render::Wrap::clamp);
    for (auto [c, r] : {std::pair<std::size_t, std::size_t>{512, 512}, {0, 0}, {1023, 1023}, {0, 700}}) {
        SCOPED_TRACE(c);
        const auto t = at(img, c, r);
        EXPECT_GE(t.b, 250);  // m = 1, directions agree
        EXPECT_LE(t.r, 8);    // the doubled angle of +z is pi: (-1, 0)
        EXPECT_NEAR(t.g, 128, 30);
        EXPECT_EQ(t.a, 255);
    }
}

TEST(FlowImage, LevelGroundStillHasTheNoisesDirectionOnAnyThreads) {
    const Land land = Land::flat(-50, -50, 201, 0);
    const auto one = flow::image(land, 1), four = flow::image(land, 4);
    EXPECT_EQ(one.levels, four.levels);
    std::size_t fallback = 0, strong = 0;
    for (std::size_t r = 0; r < 1024; r += 16)
        for (std::size_t c = 0; c < 1024; c += 16) {
            const auto t = at(one, c, r);
            if (t == flow::Texel{255, 128, 0, 255}) ++fallback;
            if (t.b > 30) ++strong;
        }
    EXPECT_EQ(fallback, 0u);
    EXPECT_GT(strong, 100u);
}

}  // namespace
