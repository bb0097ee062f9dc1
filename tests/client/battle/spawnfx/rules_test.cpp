// The portals' pure rules: the ring profile and pulse, the rune sheet cut,
// the wave cycle and the glyph brightness.
#include "client/battle/spawnfx/rules.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace fx = client::battle::spawnfx;

// The profile climbs to exactly 1 at radius 0.84 and drops to exactly 0 at the rim and beyond. The
// zero tolerances matter there: any remainder at 1.0 would show as an edge on the ring's quad.
TEST(PortalRules, ShockwaveProfile) {
    struct Case {
        float r, want, tol;
    } cases[] = {{0.0f, 0.0f, 1e-6f}, {0.5f, 0.179f, 1e-3f}, {0.84f, 1.0f, 0.0f},
                 {0.9f, 0.675f, 1e-3f}, {1.0f, 0.0f, 0.0f},  {3.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(fx::shockwave(c.r), c.want, c.tol) << "r " << c.r;
    const render::Image ring = fx::ring_texture();
    ASSERT_EQ(ring.levels.at(0).size(), 128u * 128u * 4u);
    // Four bytes per pixel, row first: pixel (64, 64) starts at byte 33024. Its colour is full and
    // its alpha 0, so the profile lives in alpha alone.
    const auto* centre = &ring.levels[0][(64 * 128 + 64) * 4];
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[3], 0);
    EXPECT_EQ(ring.levels[0][3], 0);  // the corner lies outside the disc
}

// The expected values fit u = (t - delay) / (1 - delay), a scale of 0.4 + 4.8 (1 - (1 - u)^3) and
// an opacity of (1 - u)^1.4. For t 0.5 without delay that is 0.4 + 4.8 x 0.875 = 4.6. Before the
// delay the ring waits at 0.4, unseen.
TEST(PortalRules, PulseEasesOutAfterItsDelay) {
    struct Case {
        float t, delay, scale, opacity;
    } cases[] = {{0.5f, 0.0f, 4.6f, 0.379f}, {0.5f, 0.22f, 3.936f, 0.537f}, {0.1f, 0.22f, 0.4f, 0.0f},
                 {1.0f, 0.0f, 5.2f, 0.0f}};
    for (const auto& c : cases) {
        const auto [scale, opacity] = fx::pulse(c.t, c.delay);
        EXPECT_NEAR(scale, c.scale, 1e-3f) << c.t << " " << c.delay;
        EXPECT_NEAR(opacity, c.opacity, 1e-3f) << c.t << " " << c.delay;
    }
}

render::Image sheet(std::uint32_t w, std::uint32_t h) {
    render::Image img;
    img.width = w;
    img.height = h;
    std::vector<std::uint8_t> px(std::size_t{w} * h * 4, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            // Each cell's own shade in the green channel, alpha kept low:
            // the cut reads the colour channels.
            const std::uint32_t s = w / 3 ? w / 3 : 1;
            // On a 30 x 20 sheet the cells are 10 pixels wide and the shades run 10, 50, 90 up to
            // 210, so a glyph cut from the wrong cell shows at once. Widths below 3 use a cell of
            // 1 here to avoid dividing by zero.
            px[(std::size_t{y} * w + x) * 4 + 1] = static_cast<std::uint8_t>(40 * (y / s * 3 + x / s) + 10);
            px[(std::size_t{y} * w + x) * 4 + 3] = 7;
        }
    img.levels = {px};
    return img;
}

TEST(PortalRules, TheSheetIsCutRowByRow) {
    const auto glyphs = fx::cut_glyphs(sheet(30, 20));
    ASSERT_EQ(glyphs.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(glyphs[i].width, 10u);
        const float m = static_cast<float>(40 * i + 10);
        // The cut lifts dark shades with a power of 0.8: 10 becomes 19 and 210 becomes 218. Only
        // green is set, so averaging the three channels would give a third of m and fail.
        const auto v = static_cast<std::uint8_t>(std::lround(255.0 * std::pow(m / 255.0, 0.8)));
        const auto& px = glyphs[i].levels.at(0);
        EXPECT_EQ(px[0], v) << i;
        EXPECT_EQ(px[3], v) << i;  // alpha equals the grey
    }
    EXPECT_EQ(fx::cut_glyphs(sheet(30, 15)).size(), 3u);  // one row only
    EXPECT_TRUE(fx::cut_glyphs(sheet(2, 2)).empty());     // no 0 × 0 glyphs
    render::Image bare;
    bare.width = 30;
    bare.height = 20;
    // The size is given but there are no pixel levels, so the cut must look for a level before
    // reading one.
    EXPECT_TRUE(fx::cut_glyphs(bare).empty());
}

// The byte count is drawn independently of the size, so the buffer is often too short for its
// width and height, or empty. The fixed seed makes a failure repeatable.
TEST(PortalRules, CutSurvivesRandomSheets) {
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        render::Image img;
        img.width = rng() % 40;
        img.height = rng() % 40;
        img.levels = {std::vector<std::uint8_t>(rng() % 8000)};
        for (auto& b : img.levels[0]) b = static_cast<std::uint8_t>(rng());
        const auto out = fx::cut_glyphs(img);
        ASSERT_LE(out.size(), 6u);
        for (const auto& g : out) ASSERT_EQ(g.levels.at(0).size(), std::size_t{g.width} * g.height * 4);
    }
}

TEST(PortalRules, WaveCycleAndGlyphLevels) {
    // A zero or negative period still gives one tick, which keeps wave_phase from dividing by
    // zero. Fractions round up: 20 x 2.01 = 40.2 gives 41.
    EXPECT_EQ(fx::wave_ticks(20, 0.0f), 1u);
    EXPECT_EQ(fx::wave_ticks(20, -3.0f), 1u);
    EXPECT_EQ(fx::wave_ticks(20, 2.01f), 41u);
    // Tick 45 in a cycle of 40 is 5 ticks in, 5 / 40 = 0.125.
    EXPECT_FLOAT_EQ(fx::wave_phase(45, 40), 0.125f);
    EXPECT_FLOAT_EQ(fx::wave_phase(7, 1), 0.0f);
    EXPECT_FLOAT_EQ(fx::glyph_target(1.0f, false, 0.0f, 3), 3.5f);
    // Glyph i of six lights once the phase reaches i / 6, so glyph 3 is lit at 0.5 and still
    // resting at 0.49, while glyph 0 is lit from the start.
    EXPECT_FLOAT_EQ(fx::glyph_target(0.0f, true, 0.5f, 3), 1.6f);
    EXPECT_FLOAT_EQ(fx::glyph_target(0.0f, true, 0.49f, 3), 0.12f);
    EXPECT_FLOAT_EQ(fx::glyph_target(0.0f, true, 0.0f, 0), 1.6f);
    EXPECT_FLOAT_EQ(fx::glyph_target(0.0f, false, 0.9f, 0), 0.12f);
    EXPECT_FLOAT_EQ(fx::glyph_step(0.12f, 3.5f, 0.1f), 0.62f);
    // A step of 0.1 s can move the level by 0.5, as the line above shows, but it stops at the
    // target instead of passing it.
    EXPECT_FLOAT_EQ(fx::glyph_step(1.0f, 0.9f, 0.1f), 0.9f);
    EXPECT_NEAR(fx::quantised(0.379f), 0.36f, 1e-6f);
}

}  // namespace
