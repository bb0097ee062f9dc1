// The pack's material table: what each spec becomes, which tables are
// refused whole, the two messages of a table that cannot be had, texture
// paths that would leave the art root, and the three texture loads.
#include "client/kit/materials/materials.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "logging/logging.h"
#include "render/color.h"

namespace {

namespace fs = std::filesystem;
namespace materials = client::kit::materials;
using render::AlphaMode;
using render::Culling;

// Removes its folder in the destructor, so it goes even when an ASSERT leaves the test early.
// Create it inside a running test, as current_test_info() is null elsewhere, and before the server
// that reads from it, so that the server is destroyed first.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& tag)
        : path(fs::temp_directory_path() /
               ("varnholt_kit_" + tag + "_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // The parent folders come first because ofstream does not create them. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    void write(const std::string& name, const std::string& body) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name) << body;
    }
};

// The defaults are what an empty spec builds, so a row lists its fields only as far as the last
// one that differs. When error is set the table must be refused, and the fields after it are not
// looked at.
struct Case {
    const char* what;
    const char* table;
    const char* name;   // the material built and checked
    const char* error;  // when the table is refused: a piece of the reason
    AlphaMode alpha = AlphaMode::opaque;
    Culling culling = Culling::back;
    bool unlit = false;
    std::array<float, 4> base_srgb{1, 1, 1, 1};
    std::array<float, 4> emissive{0, 0, 0, 1};  // linear
    // Whether the material gets a texture handle, which tells that the path was accepted, not that
    // a file was read.
    bool base_texture = false;
    bool emissive_texture = false;
    const char* warned = nullptr;  // a piece of the warning of a refused texture
};

// Worked rows: a fourth tint number of 0.5 doubles the sRGB colour, so white becomes 2 and colour
// 0.5, 0.25, 0 becomes 1, 0.5, 0, while the first three tint numbers have no effect. An emission
// colour of 1, 0, 0 becomes 4, 0, 0 with alpha 4. A bad value in one spec refuses the whole table,
// but a bad texture path costs only that texture and a warning.
const Case cases[] = {
    {"the empty object", R"({"m": {}})", "m", nullptr},
    {"cutoff wins over additive, which still is unlit and two-sided", R"({"m": {"cutoff": 0.25, "additive": true}})", "m",
     nullptr, AlphaMode::mask, Culling::none, true},
    {"additive alone is premultiplied over", R"({"m": {"additive": true, "blend": true}})", "m", nullptr,
     AlphaMode::premultiplied, Culling::none, true},
    {"blend", R"({"m": {"blend": true}})", "m", nullptr, AlphaMode::blend},
    {"banner is two-sided", R"({"banner": {}})", "banner", nullptr, AlphaMode::opaque, Culling::none},
    {"Banner is not", R"({"Banner": {}})", "Banner", nullptr},
    {"the tint's fourth number boosts the colour", R"({"m": {"tint": [0.2, 0.4, 0.6, 0.5]}})", "m", nullptr,
     AlphaMode::opaque, Culling::back, false, {2, 2, 2, 1}},
    {"the boost leaves alpha", R"({"m": {"colour": [0.5, 0.25, 0, 0.5], "tint": [1, 1, 1, 0.5]}})", "m", nullptr,
     AlphaMode::opaque, Culling::back, false, {1, 0.5f, 0, 0.5f}},
    {"an emission texture without its colour gives no glow", R"({"m": {"emission": "t/glow.png"}})", "m", nullptr,
     AlphaMode::opaque, Culling::back, false, {1, 1, 1, 1}, {0, 0, 0, 1}, false, true},
    {"the emission colour, linear, times four", R"({"m": {"emission_colour": [1, 0, 0], "base": "t/b.png"}})", "m",
     nullptr, AlphaMode::opaque, Culling::back, false, {1, 1, 1, 1}, {4, 0, 0, 4}, true},
    {"unknown keys are ignored, also twice", R"({"m": {"x": 1, "x": [], "blend": true}})", "m", nullptr,
     AlphaMode::blend},
    {"a path through a folder and back stays", R"({"m": {"base": "t/../t/b.png"}})", "m", nullptr, AlphaMode::opaque,
     Culling::back, false, {1, 1, 1, 1}, {0, 0, 0, 1}, true},
    {"a path leaving the art root is refused", R"({"m": {"base": "t/../../secret.png"}})", "m", nullptr,
     AlphaMode::opaque, Culling::back, false, {1, 1, 1, 1}, {0, 0, 0, 1}, false, false, "t/../../secret.png"},
    {"an absolute path is refused", R"({"m": {"normal": "/etc/passwd.png", "emission": "/x.png"}})", "m", nullptr,
     AlphaMode::opaque, Culling::back, false, {1, 1, 1, 1}, {0, 0, 0, 1}, false, false, "/etc/passwd.png"},
    {"a three-number colour spoils the file", R"({"good": {}, "m": {"colour": [1, 1, 1]}})", "m",
     "invalid length 3, expected an array of 4 numbers"},
    {"a four-number emission colour", R"({"m": {"emission_colour": [1, 1, 1, 1]}})", "m", "invalid length 4"},
    {"a repeated key", R"({"m": {"blend": true, "blend": false}})", "m", "duplicate field `blend`"},
    {"a repeated material", R"({"m": {}, "m": {"blend": true}})", "m", "duplicate field `m`"},
    {"a string for a number", R"({"m": {"roughness": "high"}})", "m", "invalid type: string \"high\""},
    {"a number for a path", R"({"m": {"base": 3}})", "m", "invalid type: integer `3`"},
    {"a negative shader", R"({"m": {"shader": -1}})", "m", "invalid value: integer `-1`"},
    {"a null flag", R"({"m": {"additive": null}})", "m", "invalid type: null"},
    {"a list for the table", R"([{}])", "m", "invalid type: array"},
    {"a number for a spec", R"({"m": 1})", "m", "invalid type: integer `1`, expected a material"},
};

TEST(KitMaterialTable, EachSpecBuildsAsTheTableSaysOrTheFileIsRefused) {
    Folder root("specs");
    engine::AssetServer server(root.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto specs = materials::parse_specs(c.table);
        if (c.error) {
            // The streamed text is evaluated only when the assertion fails, which is when specs
            // does hold a table.
            ASSERT_FALSE(specs) << "a table of " << specs->size();
            EXPECT_NE(specs.error().message().find(c.error), std::string::npos) << specs.error().message();
            continue;
        }
        ASSERT_TRUE(specs) << specs.error().message();
        ASSERT_EQ(specs->count(c.name), 1u);
        // A new capture for each row, opened after parsing, so the warnings counted below come
        // from this build alone.
        logging::Capture log;
        const render::StandardMaterial m = materials::build(c.name, specs->at(c.name), server);
        EXPECT_EQ(m.alpha_mode, c.alpha);
        if (c.alpha == AlphaMode::mask) { EXPECT_FLOAT_EQ(m.alpha_cutoff, 0.25f); }
        EXPECT_EQ(m.culling, c.culling);
        EXPECT_EQ(m.unlit, c.unlit);
        // The stored colour is linear, so it is converted back and compared with a small tolerance
        // for the two conversions. Alpha has no curve and is compared directly.
        EXPECT_NEAR(render::linear_to_srgb(m.base_color.r), c.base_srgb[0], 1e-4f);
        EXPECT_NEAR(render::linear_to_srgb(m.base_color.g), c.base_srgb[1], 1e-4f);
        EXPECT_NEAR(render::linear_to_srgb(m.base_color.b), c.base_srgb[2], 1e-4f);
        EXPECT_FLOAT_EQ(m.base_color.a, c.base_srgb[3]);
        EXPECT_EQ(m.emissive, render::Color::linear(c.emissive[0], c.emissive[1], c.emissive[2], c.emissive[3]));
        EXPECT_EQ(bool(m.base_color_texture), c.base_texture);
        EXPECT_EQ(bool(m.emissive_texture), c.emissive_texture);
        // No accepted row sets these, so they are the values build gives to a spec that leaves
        // them out.
        EXPECT_FLOAT_EQ(m.perceptual_roughness, 0.8f);
        EXPECT_FLOAT_EQ(m.metallic, 0.0f);
        EXPECT_FLOAT_EQ(m.reflectance, 0.5f);
        EXPECT_FALSE(m.normal_map);
        const auto warnings = log.at(logging::Level::warn, "client::kit::materials");
        if (c.warned) {
            ASSERT_FALSE(warnings.empty());
            // The row with two absolute paths expects the normal map's path in the first warning,
            // so build has to handle the normal map before the emission texture.
            EXPECT_NE(warnings[0].message.find(c.warned), std::string::npos) << warnings[0].message;
            EXPECT_NE(warnings[0].message.find(c.name), std::string::npos) << warnings[0].message;
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

TEST(KitMaterialTable, SurfaceValuesAndTheShaderNumberAreKept) {
    // The shader number is the largest 64-bit unsigned value. A double would round it up to two to
    // the 64th, so it has to be read as an integer. Metallic is written without a decimal point
    // and must still be taken as a float.
    auto specs = materials::parse_specs(
        R"({"m": {"shader": 18446744073709551615, "roughness": 0.3, "metallic": 1, "reflectance": 0.1}})");
    ASSERT_TRUE(specs) << specs.error().message();
    const materials::MaterialSpec& s = specs->at("m");
    EXPECT_EQ(s.shader, 18446744073709551615ull);
    Folder root("values");
    engine::AssetServer server(root.path);
    const render::StandardMaterial m = materials::build("m", s, server);
    EXPECT_FLOAT_EQ(m.perceptual_roughness, 0.3f);
    EXPECT_FLOAT_EQ(m.metallic, 1.0f);
    EXPECT_FLOAT_EQ(m.reflectance, 0.1f);
}

TEST(KitMaterialTable, AMissingOrBadFileGivesNoMaterialsAndSaysWhy) {
    Folder root("files");
    logging::Capture log;
    // A missing file is a warning and a broken one an error; both give an empty table, so a caller
    // can go on without materials.
    EXPECT_TRUE(materials::read_specs(root.path / "none.json").empty());
    auto warned = log.at(logging::Level::warn);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].message.rfind("no kit materials at " + (root.path / "none.json").string() + ": ", 0), 0u)
        << warned[0].message;

    root.write("bad.json", R"({"good": {}, "m": {"tint": [1, 2]}})");
    EXPECT_TRUE(materials::read_specs(root.path / "bad.json").empty());
    auto errors = log.at(logging::Level::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.rfind("cannot parse " + (root.path / "bad.json").string() + ": invalid length 2", 0), 0u)
        << errors[0].message;
    EXPECT_NE(errors[0].message.find("line 1 column"), std::string::npos);

    // The three leading bytes are a UTF-8 byte order mark, which some editors write; the reader
    // has to skip it, as it is not part of the JSON grammar.
    root.write("good.json", "\xEF\xBB\xBF{\"a\": {}, \"b\": {\"blend\": true}}");
    const auto good = materials::read_specs(root.path / "good.json");
    EXPECT_EQ(good.size(), 2u);
    EXPECT_TRUE(good.at("b").blend);
    // One capture covers the whole test: the two records are the earlier warning and error, so the
    // good file logged nothing.
    EXPECT_EQ(log.records().size(), 2u);
}

TEST(KitTexturePath, RelativeInsideTheRootOnly) {
    struct PathCase {
        const char* given;
        const char* kept;  // null: refused
    } paths[] = {
        {"t/a.png", "t/a.png"},         {"./t/a.png", "t/a.png"},   {"t/x/../a.png", "t/a.png"},
        {"t/../../a.png", nullptr},     {"../a.png", nullptr},      {"/t/a.png", nullptr},
        {"", nullptr},                  {".", nullptr},             {"t/..", nullptr},
        {"t//a.png", "t/a.png"},
    };
    for (const auto& p : paths) {
        auto r = materials::texture_path(p.given);
        if (p.kept) {
            ASSERT_TRUE(r) << p.given << ": " << r.error();
            EXPECT_EQ(*r, p.kept) << p.given;
        } else {
            EXPECT_FALSE(r) << p.given << " kept as " << *r;
        }
    }
    // The explicit length carries the text past the zero byte, where a string built from the plain
    // literal would stop at t/a.png and pass. 0x7f is DEL, a control character that a check for
    // codes below the space would miss.
    for (const std::string given : {std::string("t/a.png\0.dds", 13), std::string("t/a\n.png"), std::string("t/\x7f.png")}) {
        auto r = materials::texture_path(given);
        ASSERT_FALSE(r) << "a control character in " << given.size() << " bytes";
        EXPECT_EQ(r.error(), "the path holds a control character");
    }
}

TEST(KitTextureLoads, ColourLinearAndControlSampleAsTheirUseNeeds) {
    using render::Wrap;
    // Colour textures are decoded from sRGB, while the other two are read as plain numbers, which
    // a colour curve would distort.
    const render::ImageSettings c = materials::colour_settings(), l = materials::linear_settings(),
                                k = materials::control_settings();
    EXPECT_EQ(c.encoding, render::Encoding::srgb);
    EXPECT_EQ(l.encoding, render::Encoding::linear);
    EXPECT_EQ(k.encoding, render::Encoding::linear);
    for (const auto* s : {&c, &l}) {
        EXPECT_EQ(s->sampler.wrap_u, Wrap::repeat);
        EXPECT_EQ(s->sampler.wrap_v, Wrap::repeat);
        EXPECT_EQ(s->sampler.wrap_w, Wrap::clamp);
        EXPECT_EQ(s->sampler.anisotropy, 8);
    }
    // With clamping, a sample at one edge does not blend with the opposite edge, as it would in
    // the two repeating kinds above.
    EXPECT_EQ(k.sampler.wrap_u, Wrap::clamp);
    EXPECT_EQ(k.sampler.wrap_v, Wrap::clamp);
    EXPECT_EQ(k.sampler.wrap_w, Wrap::clamp);
    EXPECT_EQ(k.sampler.anisotropy, 1);
    for (const auto* s : {&c, &l, &k}) {
        EXPECT_EQ(s->sampler.mag, render::Filter::linear);
        EXPECT_EQ(s->sampler.min, render::Filter::linear);
        EXPECT_TRUE(s->sampler.mipmaps);
    }

    // One path three ways is three images; the same way twice is one.
    logging::Capture quiet;  // this server has no image store
    Folder root("loads");
    engine::AssetServer server(root.path);
    const auto a = materials::colour(server, "t/a.png");
    const auto b = materials::linear(server, "t/a.png");
    const auto d = materials::control(server, "t/a.png");
    // The settings are part of an image's identity. With the path alone as key, the second and
    // third loads would get the sRGB image of the first.
    EXPECT_NE(a.id(), b.id());
    EXPECT_NE(b.id(), d.id());
    EXPECT_NE(a.id(), d.id());
    EXPECT_EQ(materials::colour(server, "t/a.png").id(), a.id());
}


}  // namespace
