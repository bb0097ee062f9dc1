// Cube images: a vertical strip of six squares becomes the six faces of a
// cube in their order (the strip's top square is +X), keeping the mips that
// are whole faces; other shapes stay as they are; a layered image makes its
// mips face by face.
#include <gtest/gtest.h>

#include "render/image.h"

namespace {

// A strip of six side x side faces, face f filled with the value 40 f + 1.
render::Image strip(std::uint32_t side, std::uint32_t faces = 6) {
    render::Image img;
    img.width = side;
    img.height = side * faces;
    std::vector<std::uint8_t> px;
    for (std::uint32_t f = 0; f < faces; ++f)
        for (std::uint32_t i = 0; i < side * side; ++i) px.insert(px.end(), {std::uint8_t(40 * f + 1), 0, 0, 255});
    img.levels = {px};
    return img;
}

TEST(CubeImage, AStripOfSixSquaresBecomesACubeInFaceOrder) {
    render::Image img = strip(8);
    ASSERT_TRUE(render::strip_to_cube(img));
    EXPECT_TRUE(img.cube);
    EXPECT_EQ(img.layers, 6u);
    EXPECT_EQ(img.width, 8u);
    EXPECT_EQ(img.height, 8u);
    EXPECT_TRUE(img.valid());
    const std::size_t face = 8 * 8 * 4;
    for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(img.levels[0][f * face], 40 * f + 1) << f;
    EXPECT_FALSE(render::strip_to_cube(img)) << "already a cube";
}

TEST(CubeImage, OtherShapesStayAsTheyAre) {
    for (auto img : {strip(8, 5), render::Image::solid(1, 2, 3, 4), render::Image::target(8, 48)}) {
        const render::Image before = img;
        EXPECT_FALSE(render::strip_to_cube(img));
        EXPECT_EQ(img.height, before.height);
        EXPECT_EQ(img.layers, 1u);
        EXPECT_FALSE(img.cube);
    }
    render::Image odd = strip(8);
    odd.height = 47;  // 8 x 47 with the bytes of 8 x 48: not valid, not a strip
    EXPECT_FALSE(render::strip_to_cube(odd));
}

TEST(CubeImage, MipsAreMadeFaceByFaceAndAStripsChainStopsAtOneTexelFaces) {
    render::Image img = strip(8);
    render::ImageSettings s;
    s.encoding = render::Encoding::linear;
    render::apply(s, img);  // the strip's own chain, down to 1 x 1
    ASSERT_TRUE(render::strip_to_cube(img));
    EXPECT_EQ(img.levels.size(), 4u) << "8, 4, 2, 1";
    EXPECT_TRUE(img.valid());
    for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(img.levels[3][f * 4], 40 * f + 1) << "face " << f << " keeps its colour";

    render::Image cube = strip(8);
    cube.encoding = render::Encoding::linear;
    ASSERT_TRUE(render::strip_to_cube(cube));
    render::generate_mipmaps(cube);
    ASSERT_EQ(cube.levels.size(), 4u);
    EXPECT_TRUE(cube.valid());
    for (std::size_t f = 0; f < 6; ++f) EXPECT_EQ(cube.levels[3][f * 4], 40 * f + 1) << f;
}

}  // namespace
