// The layered terrain material: the neutral values and images of
// `material`, the look values of `layered` with and without a land
// description and stone maps, the refused layer paths, and what the
// material hands to the renderer.
#include "client/kit/terrain/material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "logging/logging.h"

namespace {

namespace terrain = client::kit::terrain;
using terrain::Vec4;

// The normal map's path is the base path with _n before the extension, so layer("C", 4) names
// C.dds and C_n.dds and tiles by 4 on both axes.
terrain::LayerSpec layer(const std::string& name, float tile) {
    return {"moba/textures/" + name + ".dds", "moba/textures/" + name + "_n.dds", {tile, tile}};
}

// The name and tile tables hold five entries, so layers must not exceed 5. The uneven tile sizes
// 6, 6, 4, 4 let a test see that each value lands in its own slot.
terrain::TerrainSpec spec(std::size_t layers = 4) {
    terrain::TerrainSpec s;
    s.size_m = {40, 5, 20};
    s.heightmap = {3, 2};
    const char* names[] = {"A", "B", "C", "D", "E"};
    const float tiles[] = {6, 6, 4, 4, 2};
    for (std::size_t i = 0; i < layers; ++i) s.layers.push_back(layer(names[i], tiles[i]));
    return s;
}

// Each tile size equals the layer's number, so layer L5 tiles by 5 and a tiles vector read back
// shows which layers filled it, and in what order.
terrain::LandSpec land(std::size_t layers = 8) {
    terrain::LandSpec l;
    for (std::size_t i = 0; i < layers; ++i) l.layers.push_back(layer("L" + std::to_string(i + 1), float(i + 1)));
    return l;
}

// Members are built in declaration order, so root has to stay above assets, which takes it as a
// constructor argument.
struct Server {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "varnholt_terrain_material";
    engine::AssetServer assets{root, 1};
    Server() { std::filesystem::create_directories(root); }
    // An empty handle gives nullopt without asking the server, so a slot with no image can be
    // compared like one with a path.
    std::optional<std::string> path(const terrain::ImageHandle& h) const {
        return h ? assets.path(h.id()) : std::nullopt;
    }
};

TEST(KitTerrainMaterial, PlainMaterialHasNeutralValuesAndTheSplatInEveryControlSlot) {
    Server s;
    // Three layers are refused outright: the result is empty instead of a material with a gap in
    // its four main slots.
    EXPECT_FALSE(terrain::material(spec(3), "moba/terrain", s.assets));
    auto m = terrain::material(spec(), "moba/terrain", s.assets);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->base.perceptual_roughness, 0.92f);
    EXPECT_FLOAT_EQ(m->base.reflectance, 0.2f);
    EXPECT_EQ(m->base.base_color, render::Color::white());
    EXPECT_EQ(m->base.metallic, 0.0f);
    const auto& t = m->extension;
    // Starts from the default settings and changes just the two values that come from the spec, so
    // the equality below also catches any other setting that moves away from its default.
    terrain::TerrainSettings neutral;
    neutral.tiles = {6, 6, 4, 4};
    // Scale and offset from world to image: u = -x / 40 and v = 1 - z / 20. The mesh runs from x =
    // 0 to -40 and z = 0 to 20, so the corner (-40, 20) gives u = 1, v = 0.
    neutral.area = {-1.0f / 40, -1.0f / 20, 0, 1};
    EXPECT_EQ(t.settings, neutral);
    EXPECT_EQ(t.settings.shading, 0.0f);
    EXPECT_EQ(t.settings.glow, (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(t.settings.strokes[0], 0.0f);
    EXPECT_EQ(t.settings.fringe, (Vec4{0, 0, 0, 1}));
    EXPECT_EQ(t.settings.grade, (Vec4{1, 0, 0.2f, 0}));
    EXPECT_EQ(s.path(t.control), "moba/terrain/splat.png");
    // Slots without an image of their own reuse the splat's handle and are not left empty; shade
    // is the exception, checked next.
    for (const auto* h : {&t.control_b, &t.flow, &t.stones_c, &t.stones_d}) EXPECT_EQ(*h, t.control);
    EXPECT_FALSE(t.shade);
    EXPECT_EQ(s.path(t.base[2]), "moba/textures/C.dds");
    EXPECT_EQ(s.path(t.normal[3]), "moba/textures/D_n.dds");
    // With four layers given, slots e to h repeat the first layer, so all eight entries hold a
    // usable handle.
    for (std::size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(t.base[i], t.base[0]);
        EXPECT_EQ(t.normal[i], t.normal[0]);
    }
    EXPECT_EQ(t.tremor, terrain::Tremor{});
}

TEST(KitTerrainMaterial, LayeredLookWithAndWithoutLandAndStones) {
    Server s;
    // The assertions compare handles and paths, not pixels, so the test creates none of these
    // image files.
    const terrain::TerrainImages images{s.assets.load<render::Image>("c1.png"), s.assets.load<render::Image>("c2.png"),
                                        s.assets.load<render::Image>("shade.png"), s.assets.load<render::Image>("flow.png")};
    const terrain::TerrainArea area{-100, -60, 200};
    const terrain::StoneMaps stones{s.assets.load<render::Image>("sc.png"), s.assets.load<render::Image>("sd.png")};

    // Without land: the terrain file's layers, e to h hidden, the second image dropped.
    auto plain = terrain::layered(spec(), std::nullopt, images, std::nullopt, area, s.assets);
    ASSERT_TRUE(plain);
    const auto& p = plain->extension;
    EXPECT_EQ(p.settings.extra, 0.0f);
    EXPECT_EQ(p.settings.tiles_b, (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(p.control, images.control);
    EXPECT_EQ(p.shade, images.shade);
    EXPECT_EQ(p.flow, images.flow);
    // The caller did supply a second control image, but its weights belong to layers e to h, which
    // do not exist without land; the slot gets the splat instead.
    EXPECT_NE(p.control_b, images.control_b);
    EXPECT_EQ(s.path(p.control_b), "moba/terrain/splat.png");
    EXPECT_EQ(p.settings.paving, (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(p.stones_c, p.control_b);
    // The area starts at (-100, -60) and is 200 wide, so the scale is 1 / 200 and the offsets are
    // 100 / 200 = 0.5 and 60 / 200 = 0.3. Its corner then maps to u = -0.5 + 0.5 = 0 and v = -0.3
    // + 0.3 = 0.
    const Vec4 uv_of_area{1.0f / 200, 1.0f / 200, 0.5f, 0.3f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.settings.area[i], uv_of_area[i]);
    EXPECT_EQ(p.settings.tints[0], (Vec4{0.78f, 0.93f, 0.76f, 1}));
    EXPECT_EQ(p.settings.tints[7], (Vec4{1.5f, 1.8f, 1.25f, 1}));
    EXPECT_EQ(p.settings.shading, 1.0f);
    EXPECT_EQ(p.settings.rim, 0.12f);
    EXPECT_EQ(p.settings.blend_depth, 0.12f);
    EXPECT_EQ(p.settings.variety, 0.045f);
    EXPECT_EQ(p.settings.detail, 0.85f);
    EXPECT_EQ(p.settings.shadow, (Vec4{0.5f, 0.6f, 0.76f, 1}));
    EXPECT_EQ(p.settings.grade, (Vec4{0.72f, 0.18f, 0.045f, 0.12f}));
    EXPECT_EQ(p.settings.strokes, (Vec4{0.16f, 0.14f, 0.6f, 0.1f}));
    EXPECT_EQ(p.settings.fringe[0], 0.95f);
    EXPECT_EQ(p.settings.fringe[3], 1.12f);
    EXPECT_EQ(p.settings.glow, (Vec4{1, 0.56f, 0.24f, 6500}));
    EXPECT_FALSE(terrain::layered(spec(3), std::nullopt, images, std::nullopt, area, s.assets));
    // The painted look has its own program; the neutral values the plain mix.
    const auto demo = terrain::material(spec(), "moba/terrain", s.assets);
    EXPECT_TRUE(terrain::plain(demo->extension.settings));
    EXPECT_FALSE(terrain::plain(p.settings));
    // Compares the addresses of the two program texts, not their contents: each look must point at
    // its own source.
    EXPECT_NE(plain->source().package.data(), demo->source().package.data());

    // With land: its layers replace the terrain file's, even an empty list.
    auto full = terrain::layered(spec(0), land(9), images, stones, area, s.assets);
    ASSERT_TRUE(full);
    const auto& f = full->extension;
    EXPECT_EQ(f.settings.extra, 1.0f);
    EXPECT_EQ(f.settings.tiles, (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(f.settings.tiles_b, (Vec4{5, 6, 7, 8}));
    EXPECT_EQ(s.path(f.base[0]), "moba/textures/L1.dds");
    EXPECT_EQ(s.path(f.base[4]), "moba/textures/L5.dds");
    EXPECT_EQ(s.path(f.normal[7]), "moba/textures/L8_n.dds");
    EXPECT_EQ(f.control_b, images.control_b);
    EXPECT_EQ(f.stones_c, stones.first);
    EXPECT_EQ(f.stones_d, stones.second);
    EXPECT_EQ(f.settings.paving, (Vec4{1, 0.45f, 0.3f, 0.42f}));
}

TEST(KitTerrainMaterial, ALayerPathLeavingTheArtRootIsRefusedAndNamed) {
    Server s;
    // One path climbs out with .. and the other is absolute, in different layers and different
    // roles, so both forms and both image kinds are covered.
    auto bad = spec();
    bad.layers[1].base = "../../etc/secret.dds";
    bad.layers[2].normal = "/abs/normal.dds";
    // The capture has to exist before material() runs, because the warnings are logged during that
    // call.
    logging::Capture log;
    auto m = terrain::material(bad, "moba/terrain", s.assets);
    ASSERT_TRUE(m);
    // A refused path empties its own slot only: the material is still built, and layer 2 keeps its
    // base image though its normal map was refused.
    EXPECT_FALSE(m->extension.base[1]);
    EXPECT_FALSE(m->extension.normal[2]);
    EXPECT_TRUE(m->extension.base[2]);
    const auto warnings = log.at(logging::Level::warn, "client::kit::terrain");
    // One warning for each bad path, in layer order. The count is asserted first because the lines
    // below index into the list.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].message.find("../../etc/secret.dds"), std::string::npos) << warnings[0].message;
    EXPECT_NE(warnings[1].message.find("/abs/normal.dds"), std::string::npos) << warnings[1].message;
}

// What a material hands to the renderer, by parameter name.
struct Recorder final : render::MaterialWriter {
    std::map<std::string, Vec4> vec4s;
    std::map<std::string, float> floats;
    std::map<std::string, std::vector<engine::AssetId>> arrays;
    std::map<std::string, render::DefaultTexture> array_fallbacks;
    std::set<std::string> textures;
    void set(const char* n, float v) override { floats[n] = v; }
    void set(const char* n, render::Color c) override { vec4s[n] = {c.r, c.g, c.b, c.a}; }
    // All four-part values share one map whichever overload wrote them; a colour without alpha is
    // stored with 0 in the last place.
    void set_rgb(const char* n, float r, float g, float b) override { vec4s[n] = {r, g, b, 0}; }
    void set(const char*, const render::UvTransform&) override {}
    void set_vec4(const char* n, const std::array<float, 4>& v) override { vec4s[n] = v; }
    // Keeps the name alone, so an empty handle is recorded like a filled one.
    void texture(const char* n, const engine::Handle<render::Image>&, render::DefaultTexture) override { textures.insert(n); }
    // Ids are appended, so writing the same array twice would double its length and fail the size
    // checks.
    void texture_array(const char* n, std::span<const engine::Handle<render::Image>> images, render::DefaultTexture f) override {
        for (const auto& h : images) arrays[n].push_back(h.id());
        array_fallbacks[n] = f;
    }
    void depth_texture(const char*, const engine::Handle<render::Image>&) override {}
    void mask_threshold(float) override {}
};

TEST(KitTerrainMaterial, WritesItsImagesAsArraysWithTheirFallbacks) {
    Server s;
    auto m = terrain::material(spec(), "moba/terrain", s.assets);
    ASSERT_TRUE(m);
    // Set after the material is built, to show that write() reads the current value. The third
    // number of the centre is the radius, the fourth the start time.
    m->extension.tremor = {{1, 2, 30, 4}, terrain::shock_wave};
    Recorder r;
    m->write(r);
    // Reading a missing name with [] inserts zeros, which differ from the values expected here, so
    // a parameter that was never written still fails.
    EXPECT_EQ(r.floats["roughness"], 0.92f);
    EXPECT_EQ(r.vec4s["tiles"], (Vec4{6, 6, 4, 4}));
    EXPECT_EQ(r.vec4s["tremor_centre"], (Vec4{1, 2, 30, 4}));
    EXPECT_EQ(r.vec4s["tremor_wave"], terrain::shock_wave);
    // Uses count because this checks presence alone, and [] would create the entry it is looking
    // for.
    EXPECT_EQ(r.vec4s.count("tint_h"), 1u);
    ASSERT_EQ(r.arrays["bases"].size(), 8u);
    EXPECT_EQ(r.arrays["bases"][0], m->extension.base[0].id());
    EXPECT_EQ(r.arrays["normals"][3], m->extension.normal[3].id());
    // Both ids are equal here, since the plain material puts its splat in both control slots.
    EXPECT_EQ(r.arrays["controls"], (std::vector<engine::AssetId>{m->extension.control.id(), m->extension.control_b.id()}));
    EXPECT_EQ(r.arrays["stones"].size(), 2u);
    EXPECT_EQ(r.array_fallbacks["bases"], render::DefaultTexture::white);
    EXPECT_EQ(r.array_fallbacks["normals"], render::DefaultTexture::flat_normal);
    // A control image that failed weighs nothing.
    EXPECT_EQ(r.array_fallbacks["controls"], render::DefaultTexture::clear);
    // The whole set is compared, so a further single texture would fail too. Shade is written
    // although its handle is empty.
    EXPECT_EQ(r.textures, (std::set<std::string>{"shade", "flow"}));
}

}  // namespace
