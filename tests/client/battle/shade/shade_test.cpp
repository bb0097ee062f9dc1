// The ground shade: model footprints from the sizes file, the discs placed
// models cast, and the baked image's open ground, water beds, shadows and
// glows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client/battle/land/land.h"
#include "client/battle/shade/shade.h"
#include "logging/logging.h"

namespace {

namespace shade = client::battle::shade;
using client::battle::land::Land;

// The footprint is half the larger of width and depth, and the height is ignored: [2, 5, 4] gives
// 4 / 2 = 2, and [6, 1, 1] gives 3. A record with no size or a null one is skipped, and other keys
// are allowed. Among the bad files is one that names "A" twice, with the second record empty.
TEST(ShadeFootprints, HalfTheLargerGroundSizeAndNothingForRecordsWithout) {
    const auto feet = shade::parse_footprints(R"({"Rock_13": {"size": [2, 5, 4]}, "Empty": {}, "Null": {"size": null},
                                                  "Wide": {"size": [6, 1, 1], "note": "kept"}})");
    ASSERT_TRUE(feet) << feet.error();
    EXPECT_EQ(feet->size(), 2u);
    EXPECT_FLOAT_EQ(feet->at("Rock_13"), 2.0f);
    EXPECT_FLOAT_EQ(feet->at("Wide"), 3.0f);
    EXPECT_FALSE(feet->contains("Empty"));
    // Errors anywhere make the whole file count as missing.
    for (const char* bad : {R"({"A": {"size": [1, 2]}})", R"({"A": {"size": [1, 2, 3]}, "A": {}})", "[1, 2, 3]",
                            R"({"A": {"size": "big"}})", "{"})
        EXPECT_FALSE(shade::parse_footprints(bad)) << bad;
}

TEST(ShadeFootprints, AMissingOrBrokenFileWarnsAndGivesNone) {
    char tmpl[] = "/tmp/varnholt-shade-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    {
        // The capture lives in its own block, so the warning for the broken file further down is
        // counted apart from this one.
        logging::Capture log;
        EXPECT_TRUE(shade::footprints(dir).empty());
        ASSERT_EQ(log.records().size(), 1u);
        EXPECT_EQ(log.records()[0].level, logging::Level::warn);
        EXPECT_TRUE(log.records()[0].message.starts_with("no model sizes for ground shading: ")) << log.records()[0].message;
    }
    std::filesystem::create_directories(dir / "moba");
    // Opening the file again later empties it first, so the broken text replaces this one
    // completely.
    std::ofstream(dir / "moba" / "models.json") << R"({"Tree_1": {"size": [3, 9, 2]}})";
    EXPECT_FLOAT_EQ(shade::footprints(dir).at("Tree_1"), 1.5f);
    // One closing brace is missing. The size in it could still be made out, but the file counts as
    // broken and gives no footprints.
    std::ofstream(dir / "moba" / "models.json") << R"({"Tree_1": {"size": [3, 9, 2]})";
    {
        logging::Capture log;
        EXPECT_TRUE(shade::footprints(dir).empty());
        EXPECT_EQ(log.records().size(), 1u);
    }
    std::filesystem::remove_all(dir);
}

TEST(ShadeOccluder, StrengthByTheFirstMatchingPrefix) {
    struct Case {
        const char* name;
        float strength;
    };
    // Only the first entry names its type; the bare braces after it take theirs from that one.
    // Some names pin the order of the prefixes: if "Tree_" were tried before the longer one,
    // Tree_Fall_1 would get 0.5 instead of 0.25. "Roc" and the empty name match nothing and get
    // the default 0.18.
    for (const Case c : {Case{"Ground_Decal_3", 0}, {"Rune_2", 0}, {"Tree_Fall_1", 0.25f}, {"Tree_2", 0.5f},
                         {"Rock_17", 0.08f}, {"Rock_1", 0.36f}, {"Stone_wall1", 0.4f}, {"Tower_a", 0.4f},
                         {"Column3A", 0.3f}, {"Bush_2", 0.24f}, {"Fern1", 0.16f}, {"Plant_3", 0.14f},
                         {"Mushroom1", 0.06f}, {"Bones_2", 0.05f}, {"Jar1A", 0.18f}, {"Roc", 0.18f}, {"", 0.18f}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(shade::strength_of(c.name), c.strength);
    }
}

// The radius is the footprint times the larger ground scale, with the sign dropped: 2 * 1.5 = 3
// for the mirrored rock too. The disc keeps x and z of the position, and the height of 7 plays no
// part.
TEST(ShadeOccluder, DiscsFromFootprintAndScale) {
    const shade::Footprints feet{{"Rock_13", 2.0f}, {"Ground_Decal_1", 3.0f}, {"Rune_1", 3.0f}, {"Bush_tiny", 0.05f}};
    engine::Transform tf;
    tf.translation = {4, 7, -3};
    tf.scale = {-1.5f, 1, 1.2f};
    const auto mirrored = shade::occluder("Rock_13", tf, feet);
    tf.scale.x = 1.5f;
    const auto plain = shade::occluder("Rock_13", tf, feet);
    ASSERT_TRUE(mirrored && plain);
    EXPECT_EQ(*mirrored, *plain);
    EXPECT_EQ(*plain, (shade::Disc{4, -3, 3.0f, 0.36f}));
    // No strength, no footprint or a radius of 0.05 m or less: no disc.
    tf.scale = {1, 1, 1};
    // The decal and the rune have footprints but a strength of 0, while Rock_99 has a strength but
    // no footprint; either lack is enough to give no disc.
    EXPECT_FALSE(shade::occluder("Ground_Decal_1", tf, feet));
    EXPECT_FALSE(shade::occluder("Rune_1", tf, feet));
    EXPECT_FALSE(shade::occluder("Rock_99", tf, feet));
    EXPECT_FALSE(shade::occluder("Bush_tiny", tf, feet));
    // 0.05 * 1.1 = 0.055 m, just over the limit that the same bush failed at scale 1.
    tf.scale = {1.1f, 1, 1};
    EXPECT_TRUE(shade::occluder("Bush_tiny", tf, feet));
}

// Reads the largest level, stored row by row with four bytes a texel; `j` runs along x and `v`
// along z.
std::array<std::uint8_t, 4> texel(const render::Image& img, std::size_t j, std::size_t v) {
    const std::size_t at = (v * img.width + j) * 4;
    return {img.levels[0][at], img.levels[0][at + 1], img.levels[0][at + 2], img.levels[0][at + 3]};
}

// A 100 m square: texel t = 100 / 1024 m, texel j's centre at -50 + (j + 0.5) t.
TEST(ShadeImage, OpenGroundWaterBedsShadowsAndGlows) {
    const Land open = Land::flat(-50, -50, 201, 0);
    const auto bare = shade::image(open, {}, {});
    EXPECT_EQ(bare.width, 1024u);
    EXPECT_EQ(bare.encoding, render::Encoding::linear);
    EXPECT_EQ(bare.sampler.wrap_u, render::Wrap::clamp);
    EXPECT_EQ(bare.sampler.wrap_v, render::Wrap::clamp);
    for (auto [j, v] : {std::pair<std::size_t, std::size_t>{0, 0}, {512, 512}, {1023, 7}}) {
        // The first channel is the light left on the ground, the third marks ridges and the fourth
        // holds the glow. The second is not checked here.
        const auto t = texel(bare, j, v);
        EXPECT_EQ(t[0], 255);
        EXPECT_EQ(t[2], 0);
        EXPECT_EQ(t[3], 0);
    }
    // A water bed at -1 m keeps at most 0.7 of the light.
    EXPECT_EQ(texel(shade::image(Land::flat(-50, -50, 201, -1), {}, {}), 512, 512)[0], 179);

    // A disc is x, z, radius and strength, so the rock darkens 2 m round the origin and the lamp
    // lights 4 m round x = 20.
    const shade::Disc rock{0, 0, 2, 0.5f}, lamp{20, 0, 4, 1};
    const auto img = shade::image(open, std::vector{rock}, std::vector{lamp});
    // 60 texels are about 5.9 m, well outside the rock's 2 m even after the blur.
    const auto under = texel(img, 512, 512), beside = texel(img, 512 + 60, 512);
    // A strength of 0.5 alone would leave about 128; the limit of 160 allows for the blur.
    EXPECT_LT(under[0], 160);  // full strength at the centre, softened by the blur
    EXPECT_EQ(beside[0], 255);
    EXPECT_EQ(under[3], 0);
    // The lamp's centre is 20 m to +x: texel 512 + 204.8.
    EXPECT_GT(texel(img, 717, 512)[3], 240);
    // 50 texels are about 4.9 m, past the lamp's 4 m.
    EXPECT_EQ(texel(img, 717 + 50, 512)[3], 0);
}

TEST(ShadeImage, HollowsAndRidgesAndTheSameImageOnAnyThreads) {
    Land land = Land::flat(-50, -50, 201, 0);
    // A pit 1 m deep and 3 m across at the centre, a ridge at x = 25.
    for (std::size_t r = 0; r < land.side; ++r)
        for (std::size_t c = 0; c < land.side; ++c) {
            // 201 heights half a metre apart span -50 to 50 m.
            const float x = -50 + 0.5f * static_cast<float>(c), z = -50 + 0.5f * static_cast<float>(r);
            if (std::hypot(x, z) < 1.5f) land.height[r * land.side + c] = -1;
            if (std::fabs(x - 25) < 1) land.height[r * land.side + c] = 2;
        }
    const auto one = shade::image(land, {}, {}, 1), four = shade::image(land, {}, {}, 4);
    // Compared byte for byte: the number of threads may change the time taken, not the picture.
    EXPECT_EQ(one.levels, four.levels);
    EXPECT_LT(texel(one, 512, 512)[0], 200);
    // 256 texels are 25 m, which lands on the ridge. Texel 200 below lies near x = -30, on flat
    // ground.
    EXPECT_GT(texel(one, 512 + 256, 512)[2], 0);
    EXPECT_EQ(texel(one, 200, 512)[2], 0);
}

}  // namespace
