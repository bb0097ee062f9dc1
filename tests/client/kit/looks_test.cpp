// The moss and wind looks: which names they take, one copy per source
// material with its row, nothing cached for a source not in the store, a
// compiled variant of its own for every base a kit part can show, and the
// shaders' maths held to its edge cases in C++.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "client/kit/moss/moss.h"
#include "client/kit/moss/shade.h"
#include "client/kit/wind/sway.h"
#include "client/kit/wind/wind.h"
#include "render/variants.h"

namespace {

namespace moss = client::kit::moss;
namespace wind = client::kit::wind;
using Standard = engine::Assets<render::StandardMaterial>;

TEST(KitLooks, OnlyTheExactNamesAreRegistered) {
    Standard standard;
    const std::tuple<const char*, bool, bool> cases[] = {
        {"Rocks", true, false},        {"Stone_elements", true, false}, {"Tree_leaves", false, true},
        {"rocks", false, false},       {"Rocks ", false, false},        {"ROCKS", false, false},
        {"tree_leaves", false, false}, {"Stone_elements2", false, false}, {"", false, false},
    };
    for (auto [name, mossed, swaying] : cases) {
        moss::Moss m;
        wind::Wind w;
        const auto h = standard.add({});
        m.register_material(name, h);
        w.register_material(name, h);
        EXPECT_EQ(m.wanted(h).has_value(), mossed) << '"' << name << '"';
        EXPECT_EQ(w.wanted(h).has_value(), swaying) << '"' << name << '"';
        if (mossed) EXPECT_EQ(*m.wanted(h), name);
    }
}

TEST(KitLooks, OneCopyPerSourceWithItsRowAndNoneForAMissingSource) {
    Standard standard;
    engine::Assets<moss::MossMaterial> mossy;
    engine::Assets<wind::WindMaterial> windy;
    render::StandardMaterial rock;
    rock.base_color = render::Color::linear(0.3f, 0.2f, 0.1f);
    rock.alpha_mode = render::AlphaMode::mask;
    const auto rocks = standard.add(rock), stone = standard.add({}), leaves = standard.add({});
    moss::Moss m;
    wind::Wind w;
    m.register_material("Rocks", rocks);
    m.register_material("Stone_elements", stone);
    w.register_material("Tree_leaves", leaves);

    const auto a = m.material("Rocks", rocks, standard, mossy);
    const auto b = m.material("Rocks", rocks, standard, mossy);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->id(), b->id());
    EXPECT_EQ(mossy.get(*a)->extension.settings.cover, 0.62f);
    EXPECT_EQ(mossy.get(*a)->base.base_color, rock.base_color);
    EXPECT_EQ(mossy.get(*a)->base.alpha_mode, render::AlphaMode::mask);
    const auto s = m.material("Stone_elements", stone, standard, mossy);
    ASSERT_TRUE(s);
    EXPECT_EQ(mossy.get(*s)->extension.settings.sparse, 0.6f);
    EXPECT_EQ(mossy.size(), 2u);
    EXPECT_EQ(w.material(leaves, standard, windy)->id(), w.material(leaves, standard, windy)->id());
    EXPECT_EQ(windy.size(), 1u);

    // A source not in the store: none, nothing cached, and a later call
    // once it is there succeeds.
    const auto gone = standard.add({});
    standard.remove(gone.id());
    EXPECT_EQ(m.material("Rocks", gone, standard, mossy), std::nullopt);
    EXPECT_EQ(w.material(gone, standard, windy), std::nullopt);
    EXPECT_FALSE(m.cache.contains(gone.id()));
    EXPECT_FALSE(w.cache.contains(gone.id()));
    EXPECT_EQ(mossy.size(), 2u);
}

TEST(KitLooks, EveryBaseAKitPartCanShowHasItsOwnVariant) {
    // The kit's stone and leaf materials are lit, opaque or cut out, one
    // face or both; their see-through copies blend.
    std::set<const std::uint8_t*> moss_packages, wind_packages;
    for (render::AlphaMode a : {render::AlphaMode::opaque, render::AlphaMode::mask, render::AlphaMode::blend})
        for (render::Culling c : {render::Culling::back, render::Culling::none}) {
            render::StandardMaterial base;
            base.alpha_mode = a;
            base.culling = c;
            const auto mp = moss::MossLayers{}.source(base).package;
            const auto wp = wind::WindLayers{}.source(base).package;
            ASSERT_FALSE(mp.empty());
            ASSERT_FALSE(wp.empty());
            EXPECT_TRUE(moss_packages.insert(mp.data()).second) << int(a) << "/" << int(c);
            EXPECT_TRUE(wind_packages.insert(wp.data()).second) << int(a) << "/" << int(c);
        }
}

TEST(KitLooks, MossCoversFlatTopsOfRocksAndNeverAFacePointingDown) {
    const moss::MossSettings& rocks = moss::settings_for("Rocks");
    EXPECT_EQ(rocks, moss::rocks_settings);
    EXPECT_EQ(moss::settings_for("Stone_elements"), moss::stone_settings);
    int full = 0, n = 0;
    for (float x = -20; x < 20; x += 0.37f)
        for (float z = -20; z < 20; z += 0.41f) {
            const moss::shade::V3 at{x, 1.3f, z};
            for (const auto* s : {&moss::rocks_settings, &moss::stone_settings})
                EXPECT_EQ(moss::shade::coverage(*s, at, -1.0f), 0.0f);
            const float p = moss::shade::patches(rocks, at);
            ASSERT_GE(p, 0.0f);
            ASSERT_LE(p, 1.0f);
            const float top = moss::shade::coverage(rocks, at, 1.0f);
            // Full wherever the patch noise is not at its very lowest.
            if (p >= 0.19f) EXPECT_EQ(top, 1.0f) << x << ", " << z;
            full += top == 1.0f;
            ++n;
            // A side face (up 0) of a rock stays bare.
            EXPECT_EQ(moss::shade::coverage(rocks, at, 0.0f), 0.0f);
            // Sparse stone: moss only in patches above 0.6.
            if (p <= 0.6f) EXPECT_EQ(moss::shade::coverage(moss::stone_settings, at, 1.0f), 0.0f);
        }
    EXPECT_GT(full, n * 9 / 10);

    // Under full moss the base turns green and fully rough; bare, it is the
    // graded stone.
    const auto mossed = moss::shade::fragment(rocks, {0.5f, 0.5f, 0.5f}, 0.4f, {3.3f, 0, 1.1f}, 1.0f);
    if (mossed.cover == 1.0f) {
        EXPECT_EQ(mossed.roughness, 1.0f);
        EXPECT_GT(mossed.base.y, mossed.base.x);
        EXPECT_GT(mossed.base.y, mossed.base.z);
    }
    const auto bare = moss::shade::fragment(rocks, {0.5f, 0.5f, 0.5f}, 0.4f, {3.3f, 0, 1.1f}, -1.0f);
    EXPECT_EQ(bare.roughness, 0.4f);
    EXPECT_NEAR(bare.base.x, 0.5f * 0.36f, 1e-6f);
    EXPECT_NEAR(bare.base.z, 0.5f * 0.41f, 1e-6f);
}

TEST(KitLooks, TheWindBendsOnlyAboveTheBaseAndGustsStayBetweenTheFloorAndOne) {
    const wind::WindSettings& s = wind::wind_settings;
    const wind::sway::V3 world{4, 2, -3}, anchor{4, 0, -3};
    for (float t : {0.0f, 1.3f, 7.7f, 100.25f}) {
        for (float h : {0.0f, -0.5f, -3.0f}) EXPECT_EQ(wind::sway::blown(s, world, anchor, h, t), (wind::sway::V3{0, 0, 0}));
        const auto low = wind::sway::blown(s, world, anchor, 1.6f, t);
        const auto high = wind::sway::blown(s, world, anchor, 3.2f, t);
        const float ratio = std::pow(0.5f, 1.3f);
        EXPECT_NEAR(low.x, high.x * ratio, 1e-6f) << t;
        EXPECT_NEAR(low.y, high.y * ratio, 1e-6f) << t;
        EXPECT_NEAR(low.z, high.z * ratio, 1e-6f) << t;
        // Above full height it bends no more.
        EXPECT_EQ(wind::sway::blown(s, world, anchor, 8.0f, t), high);
        EXPECT_LE(std::fabs(high.x), 0.085f + 0.017f);
    }
    float lowest = 1, highest = 0;
    for (float x = -200; x < 200; x += 3.7f)
        for (float t = 0; t < 60; t += 1.9f) {
            const float g = wind::sway::gust_at(s, x, x * 0.7f - 11, t);
            EXPECT_GE(g, 0.25f);
            EXPECT_LE(g, 1.0f);
            lowest = std::fmin(lowest, g), highest = std::fmax(highest, g);
        }
    // The gusts do reach both ends.
    EXPECT_LT(lowest, 0.3f);
    EXPECT_GT(highest, 0.95f);
    // The three sines sum to at most 1.
    for (float v = -50; v < 50; v += 0.01f) EXPECT_LE(std::fabs(wind::sway::wave(v)), 1.0f);
}

}  // namespace
