// The terrain's fragment maths at its edge cases: the neutral values give
// the plain weighted mix, zero weights give black (with paving, layer b
// takes the weight), pure grass or no grass makes no edge, a whole stone
// goes by the weight at its centre, and no glow is exactly black; plus the
// shared hash and noise.
#include "client/kit/terrain/shade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace shade = client::kit::terrain::shade;
using client::kit::terrain::TerrainSettings;
using shade::V2;
using shade::V3;
using shade::V4;

// Layers of one flat colour each, flat normals, a control image of one
// weight everywhere, no shade.
struct Flat {
    V4 control{0.5f, 0.3f, 0.2f, 0.0f};
    V4 control_b{};
    V4 shade{1, 0, 0, 0};
    shade::Images images() const {
        shade::Images im;
        im.control = [c = control](V2) { return c; };
        im.control_b = [c = control_b](V2) { return c; };
        im.shade = [s = shade](V2) { return s; };
        im.flow = [](V2) { return V4{1, 0.5f, 0, 1}; };
        im.base = [](int layer, V2) { return colour_of(layer); };
        im.mean = im.base;
        im.normal = [](int, V2) { return V4{0.5f, 0.5f, 1, 1}; };
        im.stone = [](int, int, int) { return V4{0.5f, 0.5f, 0.5f, 1}; };
        im.stone_size = {{{16, 16}, {16, 16}}};
        return im;
    }
    static V4 colour_of(int layer) {
        static constexpr V4 c[8] = {{0.2f, 0.6f, 0.1f, 1}, {0.5f, 0.35f, 0.2f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.8f, 0.7f, 0.5f, 1},
                                    {0.3f, 0.3f, 0.35f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.7f, 0.3f, 1}, {0.9f, 0.9f, 0.2f, 1}};
        return c[layer];
    }
};

TerrainSettings neutral() {
    TerrainSettings s;
    s.tiles = {6, 6, 4, 4};
    s.area = {1.0f / 64, 1.0f / 64, 0.5f, 0.5f};
    return s;
}

// The look values the battlefield uses, paving on.
TerrainSettings look() {
    TerrainSettings s = neutral();
    s.shading = 1, s.rim = 0.12f, s.blend_depth = 0.12f, s.variety = 0.045f, s.detail = 0.85f, s.extra = 1;
    s.shadow = {0.5f, 0.6f, 0.76f, 1}, s.cool = {0.86f, 0.96f, 1.04f, 1}, s.warm = {1.1f, 1.04f, 0.87f, 1};
    s.grade = {0.72f, 0.18f, 0.045f, 0.12f};
    s.strokes = {0.16f, 0.14f, 0.6f, 0.1f};
    s.fringe = {0.95f, 0, 0, 1.12f};
    s.paving = {1, 0.45f, 0.3f, 0.42f};
    s.glow = {1, 0.56f, 0.24f, 6500};
    return s;
}

TEST(TerrainShade, NeutralValuesGiveThePlainWeightedMixOfTheFourLayers) {
    const Flat flat;
    const auto im = flat.images();
    for (V2 world : {V2{0, 0}, V2{13.7f, -4.2f}, V2{-31, 22.5f}}) {
        const auto out = shade::fragment(neutral(), im, world, {0, 1, 0}, 3.0f);
        EXPECT_EQ(out.swap, 0.0f);
        EXPECT_EQ(out.weights.first, (V4{0.5f, 0.3f, 0.2f, 0}));
        EXPECT_EQ(out.weights.second, (V4{0, 0, 0, 0}));
        V3 mix{};
        for (int i = 0; i < 3; ++i) {
            const V4 c = Flat::colour_of(i);
            mix = {mix.x + c[0] * out.weights.first[std::size_t(i)], mix.y + c[1] * out.weights.first[std::size_t(i)],
                   mix.z + c[2] * out.weights.first[std::size_t(i)]};
        }
        // Brush frames under weight 0.01 are skipped, so the mix is only near.
        EXPECT_NEAR(out.base.x, mix.x, 0.03f);
        EXPECT_NEAR(out.base.y, mix.y, 0.03f);
        EXPECT_NEAR(out.base.z, mix.z, 0.03f);
        EXPECT_EQ(out.emissive, (V3{0, 0, 0}));
        EXPECT_NEAR(out.normal.y, 1.0f, 1e-6f);
    }
}

TEST(TerrainShade, ZeroWeightsGiveBlackAndPavingGivesLayerBTheWeight) {
    Flat flat;
    flat.control = {0, 0, 0, 0};
    const auto im = flat.images();
    const auto plain = shade::fragment(neutral(), im, {5, 5}, {0, 1, 0}, 0);
    EXPECT_EQ(plain.base, (V3{0, 0, 0}));
    TerrainSettings paved = neutral();
    paved.paving = {1, 0.45f, 0.3f, 0.42f};
    const auto stones = shade::fragment(paved, im, {5, 5}, {0, 1, 0}, 0);
    EXPECT_EQ(stones.weights.first, (V4{0, 1, 0, 0}));
    EXPECT_EQ(stones.base, (V3{0, 0, 0}));  // layer b was never sampled
}

TEST(TerrainShade, PureGrassOrNoGrassMakesNoEdgeAndNoTufts) {
    for (V4 control : {V4{1, 0, 0, 0}, V4{0, 1, 0, 0}}) {
        Flat flat;
        flat.control = control;
        const auto im = flat.images();
        TerrainSettings s = look();
        s.paving = {};
        s.blend_depth = 0;
        for (V2 world : {V2{0.1f, 0.2f}, V2{7.3f, -2.9f}}) {
            const auto w = shade::weights(s, im, world);
            // fringed with no slope: strength smoothstep(0.05, 0.18, 0) = 0.
            EXPECT_EQ(shade::fringed(s, w, shade::grass_of(w), world, (0.5f - shade::grass_of(w)) / 0.05f, {0, 0}, 0), w);
            const auto out = shade::fragment(s, im, world, {0, 1, 0}, 0);
            EXPECT_EQ(out.weights.first, control);
        }
    }
}

TEST(TerrainShade, AWholeStoneGoesByTheWeightAtItsCentre) {
    // Layer c on the right half of the image (x > 0 in the world), grass on
    // the left; the stone texel points 0.25 tiles to the right of itself.
    TerrainSettings s = look();
    s.area = {1.0f / 64, 1.0f / 64, 0.5f, 0.5f};
    shade::Images im = Flat{}.images();
    im.control = [](V2 uv) { return uv.x > 0.5f ? V4{0, 0, 1, 0} : V4{1, 0, 0, 0}; };
    im.control_b = [](V2) { return V4{}; };
    for (const float alpha : {1.0f, 0.0f}) {
        im.stone = [alpha](int, int, int) { return V4{1.0f, 0.5f, 0.5f, alpha}; };
        // Just left of the border: no c here, but the stone's centre (one
        // tile of 4 m × 0.25 to the right) lies in full c.
        const float kept = shade::stone_kept(s, im, 0, {-0.5f, 3}, 4, 0.0f, 2);
        if (alpha > 0.5f) EXPECT_EQ(kept, 1.0f) << "a whole stone is kept by its centre";
        else EXPECT_EQ(kept, 0.0f) << "mortar also needs the local weight";
        // Far left: the centre is grass too, the stone is dropped.
        EXPECT_EQ(shade::stone_kept(s, im, 0, {-20, 3}, 4, 0.0f, 2), 0.0f);
    }
}

TEST(TerrainShade, NoGlowIsExactlyBlackWhateverTheShade) {
    Flat flat;
    flat.shade = {1, 0.5f, 0.5f, 1};
    const auto im = flat.images();
    TerrainSettings s = look();
    s.paving = {};
    for (float w : {0.0f, -1.0f}) {
        s.glow[3] = w;
        EXPECT_EQ(shade::glowing(s, im, {1, 1, 1}, {3, 4}, 2), (V3{0, 0, 0}));
        EXPECT_EQ(shade::fragment(s, im, {3, 4}, {0, 1, 0}, 2).emissive, (V3{0, 0, 0}));
    }
    s.glow[3] = 6500;
    EXPECT_GT(shade::fragment(s, im, {3, 4}, {0, 1, 0}, 2).emissive.x, 1.0f);
}

TEST(TerrainShade, HashAndNoiseAreTheShadersAndTakeMinusZeroAsZero) {
    EXPECT_EQ(shade::float_bits(-0.0f), shade::float_bits(0.0f));
    EXPECT_EQ(shade::hash({-0.0f, 0.0f}), shade::hash({0.0f, -0.0f}));
    EXPECT_EQ(shade::scramble_bits(0), 0u);
    EXPECT_EQ(shade::scramble_bits(1), 0x688990c0u);
    EXPECT_EQ(shade::scramble_bits(0x3f800000u), 0xe258db73u);
    for (V2 p : {V2{0, 0}, V2{1.5f, -2.25f}, V2{1e6f, -3e5f}}) {
        const float n = shade::noise(p);
        EXPECT_GE(n, 0.0f);
        EXPECT_LT(n, 1.0f);
        // At a lattice point the noise is the cell's hash.
        const V2 cell{std::floor(p.x), std::floor(p.y)};
        EXPECT_EQ(shade::noise(cell), shade::hash(cell));
    }
    EXPECT_EQ(shade::spread(0.5f), 0.0f);
    EXPECT_EQ(shade::spread(1.0f), 1.0f);
    EXPECT_EQ(shade::turn({1, 0}).x, 0.6f * 0.71f);
}

}  // namespace
