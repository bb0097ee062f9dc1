// The kit at start-up and every frame: the pack's materials built from the
// table under the art root with the two colour corrections (before any
// tint), registered with the moss and wind looks, the fallback; and the
// model of every newly placed prop requested once.
#include "client/kit/plugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "logging/logging.h"
#include "render/color.h"

namespace {

namespace fs = std::filesystem;
namespace kit = client::kit;
using render::Color;
using render::linear_to_srgb;

// Each test gets its own folder and app. start() has to run first: k(), materials() and material()
// read resources that are only looked up after the plugins are in and one frame has run. TearDown
// removes the folder while the app is still alive, since members are destroyed after it.
struct KitApp : ::testing::Test {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. gtest has already set the current test when the fixture is built, so the name can
    // be read here.
    fs::path root = fs::temp_directory_path() / ("varnholt_kit_setup_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::App app;
    logging::Capture log;

    // An ofstream does not create directories, so moba has to exist before start() writes the
    // table into it.
    void SetUp() override { fs::create_directories(root / "moba"); }
    void TearDown() override { fs::remove_all(root); }
    // Null means no table file at all, which is a different case from an empty table such as {}.
    void start(const char* table) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any plugin can read it.
        if (table) std::ofstream(root / "moba" / "materials.json") << table;
        app.add_plugin(engine::AssetPlugin{root});
        app.insert_resource(client::art::ArtRoot{root});
        app.add_plugin(kit::KitPlugin{});
        // One frame is enough for the start-up work: the tests look at the materials straight
        // after this.
        app.update();
    }
    const kit::Kit& k() { return app.world().resource<kit::Kit>(); }
    engine::Assets<render::StandardMaterial>& materials() {
        return *app.world().resource_mut<engine::Assets<render::StandardMaterial>>();
    }
    // An unknown name throws from at(), which fails the test instead of reading a null material.
    const render::StandardMaterial& material(const std::string& name) { return *materials().get(k().materials.at(name)); }
};

TEST_F(KitApp, MaterialsFromTheTableWithTheirCorrectionsAndTheFallback) {
    // An entry with no fields still has to give a material, which is why Rocks and Stone_elements
    // are left empty and all five are counted below.
    start(R"({"Tree_leaves": {"colour": [0.5, 0.5, 0.5, 0.7]}, "Ground_decals": {"colour": [0.5, 0.5, 0.5, 1]},
              "Rocks": {}, "Stone_elements": {}, "Crystal": {"colour": [0.2, 0.4, 0.6, 1]}})");
    ASSERT_EQ(k().materials.size(), 5u);
    EXPECT_EQ(k().specs.size(), 5u);

    // Table colours are sRGB and the stored ones linear, so the checks convert back. For leaves
    // only blue is corrected, from 0.5 to 0.45; alpha is compared as it stands because it is not
    // converted.
    const auto& leaves = material("Tree_leaves");
    EXPECT_NEAR(linear_to_srgb(leaves.base_color.r), 0.5f, 1e-4f);
    EXPECT_NEAR(linear_to_srgb(leaves.base_color.g), 0.5f, 1e-4f);
    EXPECT_NEAR(linear_to_srgb(leaves.base_color.b), 0.45f, 1e-4f);
    EXPECT_FLOAT_EQ(leaves.base_color.a, 0.7f);
    // Here red drops from 0.5 to 0.45 and green to 0.48, while blue stays.
    const auto& decals = material("Ground_decals");
    EXPECT_NEAR(linear_to_srgb(decals.base_color.r), 0.45f, 1e-4f);
    EXPECT_NEAR(linear_to_srgb(decals.base_color.g), 0.48f, 1e-4f);
    EXPECT_NEAR(linear_to_srgb(decals.base_color.b), 0.5f, 1e-4f);
    // A material without a correction keeps its table colour.
    const auto& crystal = material("Crystal");
    EXPECT_NEAR(linear_to_srgb(crystal.base_color.b), 0.6f, 1e-4f);

    // The correction comes before a tint: a white tint keeps it.
    auto& kk = *app.world().resource_mut<kit::Kit>();
    // White leaves a colour as it is, so blue must still read 0.45. It would read 0.5 if tinting
    // started again from the table's value.
    const auto tinted = kk.tinted(kk.materials.at("Tree_leaves"), Color::white(), materials());
    EXPECT_NEAR(linear_to_srgb(materials().get(tinted)->base_color.b), 0.45f, 1e-4f);

    const auto& fallback = *materials().get(k().fallback);
    EXPECT_NEAR(linear_to_srgb(fallback.base_color.r), 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(fallback.perceptual_roughness, 0.9f);
    EXPECT_EQ(fallback.alpha_mode, render::AlphaMode::opaque);

    const auto& moss = app.world().resource<kit::moss::Moss>();
    const auto& wind = app.world().resource<kit::wind::Wind>();
    // wanted() gives back the name a handle was registered under, or nothing when that look does
    // not apply to it.
    EXPECT_EQ(moss.wanted(k().materials.at("Rocks")), "Rocks");
    EXPECT_EQ(moss.wanted(k().materials.at("Stone_elements")), "Stone_elements");
    EXPECT_EQ(moss.wanted(k().materials.at("Tree_leaves")), std::nullopt);
    EXPECT_EQ(wind.wanted(k().materials.at("Tree_leaves")), "Tree_leaves");
    EXPECT_EQ(wind.wanted(k().materials.at("Rocks")), std::nullopt);
    // The totals show that Ground_decals and Crystal were registered with neither look.
    EXPECT_EQ(moss.names.size(), 2u);
    EXPECT_EQ(wind.names.size(), 1u);
    // The effect images are the asset server's to report (this app has no
    // image loader); nothing else warns.
    for (const auto& m : log.at(logging::Level::warn))
        if (m.message.find("moba/fx/") == std::string::npos) ADD_FAILURE() << m.target << ": " << m.message;
    EXPECT_TRUE(log.at(logging::Level::error).empty());
}

TEST_F(KitApp, WithoutATableOnlyTheFallback) {
    start(nullptr);
    EXPECT_TRUE(k().materials.empty());
    EXPECT_NE(materials().get(k().fallback), nullptr);
    const auto warned = log.at(logging::Level::warn, "client::kit::materials");
    // This has to be an ASSERT, because the next line indexes the first record.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].message.find("no kit materials at"), std::string::npos);
}

TEST_F(KitApp, TheMossAndWindLooksMakeOneCopyPerSourceWithItsRow) {
    start(R"({"Rocks": {}, "Stone_elements": {}, "Tree_leaves": {}})");
    auto& moss = *app.world().resource_mut<kit::moss::Moss>();
    auto& wind = *app.world().resource_mut<kit::wind::Wind>();
    auto& mossy = *app.world().resource_mut<engine::Assets<kit::moss::MossMaterial>>();
    auto& windy = *app.world().resource_mut<engine::Assets<kit::wind::WindMaterial>>();
    const auto rocks = k().materials.at("Rocks");
    const auto stone = k().materials.at("Stone_elements");
    const auto leaves = k().materials.at("Tree_leaves");

    // The first request makes the copy. Asking again with the same source must give the same
    // handle, or props sharing a material would each get their own.
    const auto first = moss.material("Rocks", rocks, materials(), mossy);
    ASSERT_TRUE(first);
    EXPECT_EQ(moss.material("Rocks", rocks, materials(), mossy)->id(), first->id());
    ASSERT_NE(mossy.get(*first), nullptr);
    // The copy keeps the source's colour in its base; the settings row in the extension is what
    // differs between the two names.
    EXPECT_EQ(mossy.get(*first)->base.base_color, material("Rocks").base_color);
    EXPECT_EQ(mossy.get(*first)->extension.settings, kit::moss::rocks_settings);
    const auto other = moss.material("Stone_elements", stone, materials(), mossy);
    ASSERT_TRUE(other);
    EXPECT_EQ(mossy.get(*other)->extension.settings, kit::moss::stone_settings);
    // Three requests for two sources leave two copies.
    EXPECT_EQ(mossy.size(), 2u);

    const auto swaying = wind.material(leaves, materials(), windy);
    ASSERT_TRUE(swaying);
    EXPECT_EQ(wind.material(leaves, materials(), windy)->id(), swaying->id());
    EXPECT_EQ(windy.get(*swaying)->extension.settings, kit::wind::wind_settings);
    EXPECT_EQ(windy.size(), 1u);
}

TEST_F(KitApp, EveryNewlyPlacedPropsModelIsRequestedOnce) {
    start(R"({})");
    app.world().spawn(kit::KitProp{"Banner"}, engine::Transform{});
    app.world().spawn(kit::KitProp{"Banner_pole"}, engine::Transform{});
    app.update();
    ASSERT_EQ(k().models.size(), 2u);
    // Each name has its own entry, but the pole is cut from the banner, so both entries hold the
    // same handle.
    EXPECT_EQ(k().models.at("Banner").id(), k().models.at("Banner_pole").id());
    const auto banner = k().models.at("Banner").id();
    // A third prop with a known name must neither add an entry nor replace the handle, even over
    // two frames.
    app.world().spawn(kit::KitProp{"Banner"}, engine::Transform{});
    app.update();
    app.update();
    EXPECT_EQ(k().models.size(), 2u);
    EXPECT_EQ(k().models.at("Banner").id(), banner);
    // The model file is not there: the props stay without a prepared model,
    // and the kit reports nothing itself.
    EXPECT_EQ(k().ready("Banner"), nullptr);
    EXPECT_TRUE(log.at(logging::Level::error, "client::kit").empty());
}

}  // namespace
