// The shaders' hash and value noise (hash.glsl, pasted into the materials)
// against their C++ twins in client::kit::terrain::shade: a probe pass
// writes both for 300 points into one-row pictures, read back and compared,
// exactly for the hash and within 1e-6 for the noise.
#include <gtest/gtest.h>

#include <materials/hash_probe.h>

#include <cmath>

#include "client/kit/terrain/shade.h"
#include "display_helpers.h"
#include "render/quad_pass.h"

namespace {

namespace shade = client::kit::terrain::shade;
using render::Image;

constexpr int count = 300;

// One probe for both passes: kind 0 makes the shader write the hash, kind 1 the noise.
struct HashProbe {
    float kind = 0;
    render::MaterialSource source() const { return {embedded::hash_probe()}; }
    void write(render::MaterialWriter& w) const { w.set("kind", kind); }
};

// The probe's points: dyadic, so exact in any float arithmetic.
shade::V2 probe_point(int i) {
    // x runs from -56.25 to 55.875. The integer division i / 60 lifts y by 1024 every 60 points,
    // so large coordinates are covered too: point 299 is (55.875, 4079.5).
    float x = static_cast<float>(i - 150) * 0.375f;
    float y = static_cast<float>(i % 23 - 11) * 1.5f + static_cast<float>(i / 60) * 1024.0f;
    // x is already 0 at point 150, so negating it gives -0; y at point 151 is 2051 and has to be
    // multiplied to zero first.
    if (i == 150) x = -x;
    if (i == 151) y = -(y * 0.0f);
    return {x, y};
}

// Joins red, green and blue into 24 bits, red highest, and ignores alpha: bytes 64, 0, 0 give
// 4194304. It indexes the first row only.
std::uint32_t unpacked(const display_test::Picture& p, int x) {
    const auto* q = &p.rgba[static_cast<std::size_t>(x) * 4];
    return (std::uint32_t(q[0]) << 16) | (std::uint32_t(q[1]) << 8) | q[2];
}

TEST(HashPicture, TheShadersHashAndNoiseAreTheirCppTwins) {
    // -0 compares equal to 0, so only the sign bit shows that these inputs survived.
    ASSERT_TRUE(std::signbit(probe_point(150).x) && std::signbit(probe_point(151).y)) << "the -0 inputs";
    std::array<std::optional<display_test::Picture>, 2> seen;
    for (int kind = 0; kind < 2; ++kind) {
        auto app = display_test::window_app({.width = 320, .height = 180});
        ASSERT_TRUE(app);
        app->add_plugin(render::MaterialPlugin<HashProbe>{});
        auto& w = app->world();
        Image out = Image::target(count, 1);
        // The bytes are digits of a packed number, which an sRGB curve would change.
        out.encoding = render::Encoding::linear;
        const auto target = w.resource_mut<engine::Assets<Image>>()->add(std::move(out));
        const auto probe = w.resource_mut<engine::Assets<HashProbe>>()->add(HashProbe{float(kind)});
        w.spawn(render::QuadPass{render::ImageTarget{target, 1}, 0}, render::MeshMaterial<HashProbe>{probe});
        seen[std::size_t(kind)] = display_test::shoot(*app, display_test::temp_file("hash_probe.png"), target);
        ASSERT_TRUE(seen[std::size_t(kind)]);
        // The loop below reads one pixel per point without a bounds check.
        ASSERT_EQ(seen[std::size_t(kind)]->width, count);
    }
    int hash_wrong = 0, noise_wrong = 0;
    double worst = 0;
    for (int i = 0; i < count; ++i) {
        const shade::V2 p = probe_point(i);
        // Rounds to 24 bits, so 0.25 becomes 4194304. The cap matters just below 1, where rounding
        // reaches 16777216, one more than three bytes hold.
        const auto want = static_cast<std::uint32_t>(std::min(shade::hash(p) * 16777216.0f + 0.5f, 16777215.0f));
        if (unpacked(*seen[0], i) != want) {
            if (++hash_wrong <= 5) ADD_FAILURE() << "hash at (" << p.x << ", " << p.y << "): shader " << unpacked(*seen[0], i)
                                                 << ", C++ " << want;
        }
        const double n = shade::noise({p.x * 0.3125f, p.y * 0.3125f});
        // One packed step is about 6e-8, so the 1e-6 tolerance spans some 16 steps.
        const double got = unpacked(*seen[1], i) / 16777216.0;
        worst = std::max(worst, std::abs(got - n));
        // Only the first five mismatches are printed, but all are counted.
        if (std::abs(got - n) > 1e-6 && ++noise_wrong <= 5)
            ADD_FAILURE() << "noise at (" << p.x << ", " << p.y << "): shader " << got << ", C++ " << n;
    }
    std::printf("hash mismatches %d, noise mismatches %d, worst noise difference %.3g\n", hash_wrong, noise_wrong, worst);
    EXPECT_EQ(hash_wrong, 0);
    EXPECT_EQ(noise_wrong, 0);
}

}  // namespace
