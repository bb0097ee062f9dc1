// The painted environment cubes: their size, that no texel is ever the
// pure upward or downward colour, the clamp of bright palettes, that the
// gradient runs the right way up, and the light that holds two of them.
#include <gtest/gtest.h>

#include <cmath>

#include "client/kit/environment/environment.h"
#include "render/environment.h"

namespace {

namespace env = client::kit::environment;
using render::Color;

std::size_t bytes(const render::Image& img) {
    std::size_t n = 0;
    for (const auto& l : img.levels) n += l.size();
    return n;
}

const env::Palette sky{Color::linear(0.1f, 0.2f, 1.0f), Color::linear(0.9f, 0.9f, 0.9f), Color::linear(0.2f, 0.1f, 0.0f)};

std::array<std::uint8_t, 3> texel(const render::Image& img, std::size_t level, int face, std::uint32_t o, std::uint32_t j) {
    const std::uint32_t n = std::max(img.width >> level, 1u);
    const auto* t = &img.levels[level][((std::size_t(face) * n + o) * n + j) * 4];
    return {t[0], t[1], t[2]};
}

std::uint8_t srgb_byte(float linear) {
    return static_cast<std::uint8_t>(std::lround(render::linear_to_srgb(linear) * 255.0f));
}

TEST(EnvironmentCube, SizesAndShape) {
    const auto diffuse = env::cube(sky, 16, 1, 0.4f);
    const auto specular = env::cube(sky, 64, 7, 0.0f);
    EXPECT_EQ(bytes(diffuse), 6144u);
    EXPECT_EQ(bytes(specular), 131064u);
    for (const auto* img : {&diffuse, &specular}) {
        EXPECT_TRUE(img->valid());
        EXPECT_TRUE(img->cube);
        EXPECT_EQ(img->layers, 6u);
        EXPECT_EQ(img->encoding, render::Encoding::srgb);
    }
    EXPECT_EQ(specular.levels.size(), 7u);
    EXPECT_EQ(specular.levels[6].size(), 6u * 4);
}

// Two exceptions in bytes: a face of one texel looks exactly up its axis,
// where no squash bends the direction, and the unsquashed first level of
// the 64-texel cube leaves so little horizon at its zenith that it rounds
// away in 8 bits.
TEST(EnvironmentCube, NoTexelIsThePureUpOrDownColourAndUpIsUp) {
    const env::Palette pure{Color::linear(0, 0, 1), Color::linear(1, 0, 0), Color::linear(0, 1, 0)};
    for (const auto& img : {env::cube(pure, 16, 1, 0.4f), env::cube(pure, 64, 7, 0.0f)}) {
        for (std::size_t l = img.width == 64 ? 1 : 0; l < img.levels.size() && (img.width >> l) > 1; ++l)
            for (std::size_t i = 0; i < img.levels[l].size(); i += 4) {
                const auto* t = &img.levels[l][i];
                EXPECT_FALSE(t[0] == 0 && t[1] == 0 && t[2] == 255) << "level " << l;
                EXPECT_FALSE(t[0] == 0 && t[1] == 255 && t[2] == 0) << "level " << l;
            }
        const std::uint32_t n = img.width, mid = n / 2;
        // +Y is the upward colour's face, -Y the downward's.
        EXPECT_GT(texel(img, 0, 2, mid, mid)[2], 200);
        EXPECT_GT(texel(img, 0, 3, mid, mid)[1], 200);
        // On a side face the top row leans to the upward colour, the bottom
        // row to the downward one, and the middle rows are mostly horizon.
        for (int face : {0, 1, 4, 5}) {
            EXPECT_GT(texel(img, 0, face, 0, mid)[2], texel(img, 0, face, n - 1, mid)[2]) << face;
            EXPECT_GT(texel(img, 0, face, n - 1, mid)[1], texel(img, 0, face, 0, mid)[1]) << face;
            EXPECT_GT(texel(img, 0, face, mid, mid)[0], 150) << face;
        }
    }
}

TEST(EnvironmentCube, TheLevelsBlurTowardTheHorizon) {
    const env::Palette pure{Color::linear(0, 0, 1), Color::linear(1, 0, 0), Color::linear(0, 1, 0)};
    const auto img = env::cube(pure, 64, 7, 0.0f);
    // The zenith texel of each level holds less of the upward colour (down
    // to the faces of 2 x 2, whose texels still lean off the axis).
    int last = 256, first = 0;
    for (std::size_t l = 0; l < 6; ++l) {
        const std::uint32_t n = std::max(64u >> l, 1u);
        const int blue = texel(img, l, 2, n / 2, n / 2)[2];
        EXPECT_LE(blue, last) << l;
        if (l == 0) first = blue;
        last = blue;
    }
    EXPECT_LT(last, first - 10);
}

TEST(EnvironmentCube, BrightPalettesAreClampedAfterBlending) {
    const env::Palette bright{Color::linear(4, 0.5f, 2), Color::linear(3, 0.5f, 0.25f), Color::linear(2, 0.5f, 9)};
    const auto img = env::cube(bright, 16, 1, 0.0f);
    for (std::size_t i = 0; i < img.levels[0].size(); i += 4) {
        EXPECT_EQ(img.levels[0][i + 0], 255);
        EXPECT_EQ(img.levels[0][i + 1], srgb_byte(0.5f));
        EXPECT_EQ(img.levels[0][i + 3], 255);
    }
}

TEST(EnvironmentLight, HoldsBothCubesAndTheIntensity) {
    engine::Assets<render::Image> images;
    const auto light = env::light(images, sky, sky, 1100);
    const auto* d = images.get(light.diffuse);
    const auto* s = images.get(light.specular);
    ASSERT_TRUE(d && s);
    EXPECT_EQ(d->width, 16u);
    EXPECT_EQ(d->levels.size(), 1u);
    EXPECT_EQ(s->width, 64u);
    EXPECT_EQ(s->levels.size(), 7u);
    EXPECT_EQ(light.intensity, 1100.0f);
}

TEST(EnvironmentLight, TheHarmonicsFollowTheDiffuseCube) {
    const auto cube = env::cube(sky, 16, 1, 0.4f);
    const auto sh = render::irradiance_harmonics(cube);
    ASSERT_TRUE(sh);
    // Straight up and straight down give about the cube's own colours there.
    for (int face : {2, 3}) {
        auto d = render::face_direction(face, 8, 8, 16);
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const auto got = render::evaluate(*sh, {d[0] / len, d[1] / len, d[2] / len});
        const auto want = texel(cube, 0, face, 8, 8);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], render::srgb_to_linear(want[k] / 255.0f), 0.06f) << face << k;
    }
    EXPECT_FALSE(render::irradiance_harmonics(render::Image::solid(1, 2, 3, 4)));
}

}  // namespace
