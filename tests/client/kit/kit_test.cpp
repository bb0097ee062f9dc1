// The kit's shared machinery: one load per model file, the derived names
// sharing their source's file, the tinted and glowing caches, and the
// start-up that builds the pack's materials with their two corrections.
#include "client/kit/kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "client/kit/plugin.h"
#include "logging/logging.h"
#include "render/color.h"

namespace {

namespace fs = std::filesystem;
namespace kit = client::kit;
using Materials = engine::Assets<render::StandardMaterial>;
using render::Color;

// The process id and the running test's name keep folders apart when tests run in parallel.
// current_test_info() is null outside a running test, so this may be called only from a test or
// its fixture.
fs::path folder(const std::string& tag) {
    auto p = fs::temp_directory_path() / ("varnholt_kit_" + tag + "_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(p);
    return p;
}

// The channels of each colour differ, so a copy that swaps or drops one shows up. Neither texture
// file exists; the tests look only at the handles.
render::StandardMaterial textured(Materials&, engine::AssetServer& server) {
    render::StandardMaterial m;
    m.base_color = Color::srgb(0.5f, 0.4f, 0.3f, 0.9f);
    m.emissive = Color::linear(0.2f, 0.4f, 0.8f, 1);
    m.base_color_texture = server.load<render::Image>("t/base.png");
    m.emissive_texture = server.load<render::Image>("t/glow.png");
    m.perceptual_roughness = 0.33f;
    return m;
}

// The folder has to be built before the server that takes it as its root. Each test gets a new
// fixture, so the cache sizes count only its own entries.
struct KitCaches : ::testing::Test {
    fs::path root = folder("caches");
    engine::AssetServer server{root};
    Materials assets;
    kit::Kit k;
    logging::Capture quiet;  // loads of files that are not there
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(KitCaches, DerivedNamesShareTheirSourcesFileAndKnownNamesLoadOnce) {
    k.request("Banner", server);
    k.request("Banner_pole", server);
    k.request("Barricade1_stake", server);
    k.request("banner_pole", server);  // not the derived name: its own file
    // Taken after four names have been requested, so the two repeats below must leave the count
    // where it is.
    const auto total = server.counts().total;
    k.request("Banner", server);
    k.request("Banner_pole", server);
    EXPECT_EQ(server.counts().total, total);
    ASSERT_EQ(k.models.size(), 4u);
    EXPECT_EQ(k.models.at("Banner").id(), k.models.at("Banner_pole").id());
    EXPECT_EQ(server.path(k.models.at("Banner").id()), "moba/models/Banner.glb");
    EXPECT_EQ(server.path(k.models.at("Barricade1_stake").id()), "moba/models/Barricade1.glb");
    EXPECT_EQ(server.path(k.models.at("banner_pole").id()), "moba/models/banner_pole.glb");

    // Each name gets its own prepared model, though they share the file.
    EXPECT_EQ(k.ready("Banner"), nullptr);
    // Filled by hand, as no model file exists to prepare. The different heights prove that ready()
    // looks up by the requested name, not by the shared file.
    k.prepared["Banner"].height = 3;
    k.prepared["Banner_pole"].height = 2;
    ASSERT_NE(k.ready("Banner"), nullptr);
    EXPECT_EQ(k.ready("Banner")->height, 3);
    EXPECT_EQ(k.ready("Banner_pole")->height, 2);
    EXPECT_EQ(k.ready("Barricade1_stake"), nullptr);
}

TEST_F(KitCaches, AWhiteTintIsACopyWithItsColourStoredLinearAndIsMadeOnce) {
    const render::StandardMaterial source = textured(assets, server);
    const auto h = assets.add(source);
    // White multiplies by one, so the copy equals its source, yet it must still be a new entry and
    // not the source handle handed back.
    const auto tinted = k.tinted(h, Color::white(), assets);
    EXPECT_NE(tinted.id(), h.id());
    const render::StandardMaterial* t = assets.get(tinted);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->base_color, source.base_color);
    EXPECT_EQ(t->emissive, source.emissive);
    EXPECT_EQ(t->base_color_texture, source.base_color_texture);
    EXPECT_EQ(t->emissive_texture, source.emissive_texture);
    EXPECT_EQ(t->perceptual_roughness, source.perceptual_roughness);
    EXPECT_EQ(k.tinted(h, Color::white(), assets).id(), tinted.id());
    EXPECT_EQ(k.tints.size(), 1u);
}

TEST_F(KitCaches, ATintMultipliesBaseAndEmissiveInLinearLight) {
    const render::StandardMaterial source = textured(assets, server);
    const auto h = assets.add(source);
    // Full green must leave its channel alone, and the low alpha would show if it were multiplied
    // in. Red 0.5 is about 0.214 in linear light, so the source's equal red falls to about 0.046.
    const Color tint = Color::srgb(0.5f, 1.0f, 0.25f, 0.3f);
    const render::StandardMaterial* t = assets.get(k.tinted(h, tint, assets));
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->base_color.r, source.base_color.r * tint.r);
    EXPECT_FLOAT_EQ(t->base_color.g, source.base_color.g);
    EXPECT_FLOAT_EQ(t->base_color.b, source.base_color.b * tint.b);
    EXPECT_FLOAT_EQ(t->base_color.a, source.base_color.a);  // the tint's alpha is not used
    EXPECT_FLOAT_EQ(t->emissive.r, 0.2f * tint.r);
    EXPECT_FLOAT_EQ(t->emissive.b, 0.8f * tint.b);
    EXPECT_FLOAT_EQ(t->emissive.a, 1.0f);
}

TEST_F(KitCaches, ColoursWithinOneEightBitStepShareAndOthersDoNot) {
    const auto h = assets.add(render::StandardMaterial{});
    const auto a = k.tinted(h, Color::srgb(0.5f, 0.5f, 0.5f), assets);
    // On the 0 to 255 scale the three reds are 127.5, 127.9 and 128.5. The first two round to 128
    // and share an entry; the third rounds to 129 and gets its own.
    const auto b = k.tinted(h, Color::srgb(0.5f + 0.4f / 255, 0.5f, 0.5f), assets);
    const auto c = k.tinted(h, Color::srgb(0.5f + 1.0f / 255, 0.5f, 0.5f), assets);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a.id(), c.id());
    // Brighter than white: not white's entry, and not each other's.
    const auto white = k.tinted(h, Color::white(), assets);
    const auto warm = k.tinted(h, Color::srgb(1.25f, 1.18f, 1.0f), assets);
    // 1.25 and 1.3 both clamp to the byte 255, so a key of bytes alone would merge them; the part
    // above white has to count too.
    const auto warmer = k.tinted(h, Color::srgb(1.3f, 1.18f, 1.0f), assets);
    EXPECT_NE(white.id(), warm.id());
    EXPECT_NE(warm.id(), warmer.id());
    EXPECT_GT(assets.get(warmer)->base_color.r, assets.get(warm)->base_color.r);
    // Another source is another entry; the glows are a cache of their own.
    const auto other = assets.add(render::StandardMaterial{});
    EXPECT_NE(k.tinted(other, Color::srgb(0.5f, 0.5f, 0.5f), assets).id(), a.id());
    EXPECT_NE(k.glowing(h, Color::srgb(0.5f, 0.5f, 0.5f), assets).id(), a.id());
    EXPECT_EQ(k.glows.size(), 1u);
}

TEST_F(KitCaches, GlowingABlackEmissiveIsAFlatSurfaceOfTheGlowColour) {
    render::StandardMaterial source = textured(assets, server);
    source.emissive = Color::black();
    const auto h = assets.add(source);
    const Color glow = Color::srgb(0.9f, 0.2f, 0.1f);
    const render::StandardMaterial* g = assets.get(k.glowing(h, glow, assets));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->base_color, glow);
    EXPECT_FALSE(g->base_color_texture);
    EXPECT_FALSE(g->emissive_texture);
    // A strength of zero scales the glow's alpha as well, hence 0 here and not 1.
    EXPECT_EQ(g->emissive, Color::linear(0, 0, 0, 0));
    EXPECT_EQ(g->perceptual_roughness, source.perceptual_roughness);
}

TEST_F(KitCaches, GlowingIsAsStrongAsTheBrightestEmissiveChannel) {
    render::StandardMaterial source;
    // The brightest channel, 2.0, gives a strength of 1.2, which scales all four glow channels:
    // 0.25 green becomes 0.3. The NaN blue must be passed over, or it could spread to the whole
    // result.
    source.emissive = Color::linear(0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 1);
    const auto h = assets.add(source);
    const Color glow = Color::linear(0.5f, 0.25f, 1.0f, 1.0f);
    const render::StandardMaterial* g = assets.get(k.glowing(h, glow, assets));
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->emissive.r, 0.5f * 1.2f);
    EXPECT_FLOAT_EQ(g->emissive.g, 0.25f * 1.2f);
    EXPECT_FLOAT_EQ(g->emissive.b, 1.2f);
    EXPECT_FLOAT_EQ(g->emissive.a, 1.2f);
}

TEST_F(KitCaches, AMissingSourceIsReturnedUncachedAndBuiltOnceItExists) {
    const auto h = assets.add(render::StandardMaterial{});
    // The handle stays in use after its material is gone, and the copy lets the same material be
    // put back under the same id below.
    const render::StandardMaterial kept = *assets.remove(h.id());
    EXPECT_EQ(k.tinted(h, Color::srgb(0.5f, 0.5f, 0.5f), assets).id(), h.id());
    EXPECT_EQ(k.glowing(h, Color::srgb(0.5f, 0.5f, 0.5f), assets).id(), h.id());
    // A cached fallback would be found by the later call, and the source would stay untinted for
    // good.
    EXPECT_TRUE(k.tints.empty());
    EXPECT_TRUE(k.glows.empty());

    assets.insert(h.id(), kept);
    const auto t = k.tinted(h, Color::srgb(0.5f, 0.5f, 0.5f), assets);
    EXPECT_NE(t.id(), h.id());
    EXPECT_NE(assets.get(t), nullptr);
    EXPECT_EQ(k.tints.size(), 1u);
}

TEST(KitVariantKey, EqualKeysHashEqualAndTheStepsAreTheColoursSrgbBytes) {
    const kit::VariantKey a = kit::variant_key(7, Color::srgb(0.2f, 0.4f, 0.6f, 0.5f));
    // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153; alpha 0.5 is 127.5 and rounds up to 128.
    EXPECT_EQ(a.srgb, (std::array<std::uint8_t, 4>{51, 102, 153, 128}));
    EXPECT_EQ(a.over, (std::array<std::uint16_t, 4>{}));
    EXPECT_EQ(kit::VariantKeyHash{}(a), kit::VariantKeyHash{}(kit::variant_key(7, Color::srgb(0.2f, 0.4f, 0.6f, 0.5f))));
    // NaN and negative values have to become 0 and huge ones 255 before any conversion to a byte,
    // which is undefined in C++ for a float out of range. Alpha 2 lies 1.0 above the limit, so its
    // excess is 255 steps.
    const kit::VariantKey nan = kit::variant_key(7, Color::linear(std::numeric_limits<float>::quiet_NaN(), -1, 1e30f, 2));
    EXPECT_EQ(nan.srgb, (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(nan.over[3], 255);
}

}  // namespace
