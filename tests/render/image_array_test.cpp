// Stacking pictures into the layers of one array texture: the layers in
// order, the fallback where a picture is missing or unusable, a picture of
// another size scaled to the first, and one mip chain over the stack.
#include "render/image_array.h"

#include <gtest/gtest.h>

namespace {

using render::DefaultTexture;
using render::Image;

Image solid(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> c, bool mips = false) {
    Image img;
    img.width = w;
    img.height = h;
    img.encoding = render::Encoding::linear;
    img.sampler.mipmaps = mips;
    std::vector<std::uint8_t> px;
    for (std::uint32_t i = 0; i < w * h; ++i) px.insert(px.end(), c.begin(), c.end());
    img.levels = {px};
    return img;
}

// The texel (x, y) of one layer of level 0.
std::array<std::uint8_t, 4> texel(const Image& img, std::uint32_t layer, std::uint32_t x, std::uint32_t y) {
    const auto& l = img.levels[0];
    const std::size_t at = (std::size_t(layer) * img.width * img.height + std::size_t(y) * img.width + x) * 4;
    return {l[at], l[at + 1], l[at + 2], l[at + 3]};
}

TEST(ImageArray, LayersInOrderWithFallbacksWhereAPictureIsMissing) {
    const Image red = solid(4, 4, {255, 0, 0, 255});
    const Image green = solid(4, 4, {0, 255, 0, 255});
    Image target = Image::target(4, 4);
    struct Case {
        DefaultTexture fallback;
        std::array<std::uint8_t, 4> shown;
    };
    for (const Case& c : {Case{DefaultTexture::white, {255, 255, 255, 255}}, Case{DefaultTexture::flat_normal, {128, 128, 255, 255}},
                          Case{DefaultTexture::clear, {0, 0, 0, 0}}}) {
        const Image* layers[] = {&red, nullptr, &green, &target};
        const auto s = render::stack_layers(layers, c.fallback);
        ASSERT_TRUE(s.image.valid());
        EXPECT_EQ(s.image.layers, 4u);
        EXPECT_EQ(s.image.width, 4u);
        EXPECT_FALSE(s.image.cube);
        EXPECT_EQ(texel(s.image, 0, 1, 2), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ(texel(s.image, 1, 3, 3), c.shown);
        EXPECT_EQ(texel(s.image, 2, 0, 0), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
        // A render target has no pixels to stack.
        EXPECT_EQ(texel(s.image, 3, 0, 0), c.shown);
        EXPECT_TRUE(s.resampled.empty());
    }
}

TEST(ImageArray, ALayerOfAnotherSizeIsScaledToTheFirstAndNamed) {
    Image first = solid(8, 8, {10, 20, 30, 255}, true);
    // Left half black, right half white: scaled down, the halves stay.
    Image wide = solid(16, 4, {0, 0, 0, 255});
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 8; x < 16; ++x)
            for (int c = 0; c < 3; ++c) wide.levels[0][(y * 16 + x) * 4 + std::size_t(c)] = 255;
    const Image* layers[] = {nullptr, &first, &wide};
    const auto s = render::stack_layers(layers, DefaultTexture::white);
    ASSERT_TRUE(s.image.valid());
    EXPECT_EQ(s.image.width, 8u);
    EXPECT_EQ(s.image.height, 8u);
    EXPECT_EQ(s.resampled, (std::vector<std::size_t>{2}));
    EXPECT_EQ(texel(s.image, 2, 0, 5)[0], 0);
    EXPECT_EQ(texel(s.image, 2, 7, 5)[0], 255);
    EXPECT_EQ(texel(s.image, 1, 4, 4), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));
    // The first picture asks for mipmaps: 8, 4, 2, 1, each level all layers.
    ASSERT_EQ(s.image.levels.size(), 4u);
    EXPECT_EQ(s.image.levels[3].size(), 3u * 4u);
}

TEST(ImageArray, NoUsablePictureGivesOneTexelLayersOfTheFallback) {
    const Image* layers[] = {nullptr, nullptr};
    const auto s = render::stack_layers(layers, DefaultTexture::flat_normal);
    ASSERT_TRUE(s.image.valid());
    EXPECT_EQ(s.image.width, 1u);
    EXPECT_EQ(s.image.layers, 2u);
    EXPECT_EQ(texel(s.image, 1, 0, 0), (std::array<std::uint8_t, 4>{128, 128, 255, 255}));
    const auto none = render::stack_layers({}, DefaultTexture::white);
    EXPECT_TRUE(none.image.valid());
    EXPECT_EQ(none.image.layers, 1u);
}

}  // namespace
