/*
 * Builds the ground material and hands its values to the renderer. A basic material is made from
 * four layers, with every image slot filled; the layered version starts from it, then replaces the
 * control images, mapping and look settings, and adds four more layers when a land description is
 * present. When drawn, the settings decide which of two shader programs is used, and the write
 * methods pass uniforms and textures by name, so those names must match the shader's parameters.
 */
#include "client/kit/terrain/material.h"

#include <fmt/format.h>

#include <cmath>
#include <materials/kit_terrain.h>
#include <materials/kit_terrain_look.h>

#include "client/kit/materials/materials.h"
#include "logging/logging.h"
#include "render/clock.h"

namespace client::kit::terrain {

namespace {

constexpr std::string_view log_target = "client::kit::terrain";

// A layer image through one of the kit's loads, or none (its layer then
// shows the fallback) when its path leaves the art root.
template <class Load>
ImageHandle layer_image(engine::AssetServer& assets, const std::string& path, Load load) {
    // The check comes before the load, so a rejected path is never handed to the asset server.
    // Only that layer loses its image; the rest of the material is still built.
    const auto safe = inside_root(path);
    if (!safe) {
        logging::warn(log_target, fmt::format("terrain layer image {} is outside the art folder; its layer shows a plain fallback", path));
        return {};
    }
    return load(assets, *safe);
}

ImageHandle colour_of(engine::AssetServer& a, const std::string& p) { return layer_image(a, p, materials::colour); }
// Normal maps hold directions rather than colours, so they take the linear load.
ImageHandle linear_of(engine::AssetServer& a, const std::string& p) { return layer_image(a, p, materials::linear); }

void set4(::render::MaterialWriter& w, const char* name, const Vec4& v) { w.set_vec4(name, v); }

// 1 / x, and 0 for an extent of 0 (a corrupt terrain file must not put infinities
// into the shader).
float inverse(float x) { return x != 0.0f && std::isfinite(x) ? 1.0f / x : 0.0f; }

}  // namespace

// Copies over the fields that may vary without needing the painted look, then compares the rest
// with the defaults. Any other field that differs from its default selects the painted program. A
// new setting that the plain program handles has to be copied here too, or changing it would
// switch programs.
bool plain(const TerrainSettings& s) {
    TerrainSettings neutral;
    neutral.tiles = s.tiles;
    neutral.tiles_b = s.tiles_b;
    neutral.area = s.area;
    neutral.sharpness = s.sharpness;
    neutral.normal_strength = s.normal_strength;
    return s == neutral;
}

::render::MaterialSource TerrainLayers::source(const ::render::StandardMaterial&) const {
    // Neutral settings ask for the plain weighted mix: its own program, a
    // fraction of the painted one's cost a pixel.
    return {plain(settings) ? embedded::kit_terrain() : embedded::kit_terrain_look()};
}

void TerrainLayers::write(::render::MaterialWriter& w) const {
    using ::render::DefaultTexture;
    const TerrainSettings& s = settings;
    set4(w, "tiles", s.tiles);
    set4(w, "tiles_b", s.tiles_b);
    set4(w, "area", s.area);
    static constexpr const char* tint_names[8] = {"tint_a", "tint_b", "tint_c", "tint_d",
                                                  "tint_e", "tint_f", "tint_g", "tint_h"};
    // The order of the names ties tint index 0 to layer a and index 7 to layer h.
    for (std::size_t i = 0; i < 8; ++i) set4(w, tint_names[i], s.tints[i]);
    w.set("sharpness", s.sharpness);
    w.set("normal_strength", s.normal_strength);
    w.set("shading", s.shading);
    w.set("rim", s.rim);
    w.set("blend_depth", s.blend_depth);
    w.set("variety", s.variety);
    w.set("extra", s.extra);
    w.set("detail", s.detail);
    set4(w, "shadow", s.shadow);
    set4(w, "cool", s.cool);
    set4(w, "warm", s.warm);
    set4(w, "grade", s.grade);
    set4(w, "strokes", s.strokes);
    set4(w, "fringe", s.fringe);
    set4(w, "paving", s.paving);
    set4(w, "glow", s.glow);
    set4(w, "tremor_centre", tremor.centre);
    set4(w, "tremor_wave", tremor.wave);
    // A control image that did not load gives its layers no weight.
    const ImageHandle controls[2] = {control, control_b};
    // The two control images travel as one array, `control` first; swapping them would exchange
    // the weights of the first and last four layers.
    w.texture_array("controls", controls, DefaultTexture::clear);
    w.texture_array("bases", base, DefaultTexture::white);
    w.texture_array("normals", normal, DefaultTexture::flat_normal);
    w.texture("shade", shade, DefaultTexture::white);
    w.texture("flow", flow, DefaultTexture::clear);
    const ImageHandle stones[2] = {stones_c, stones_d};
    w.texture_array("stones", stones, DefaultTexture::clear);
}

// Writes the base material's values first, then lets the extension add its own through the same
// writer.
void TerrainMaterial::write(::render::MaterialWriter& w) const {
    w.set("baseColor", base.base_color);
    w.set("roughness", base.perceptual_roughness);
    w.set("metallic", base.metallic);
    w.set("reflectance", base.reflectance);
    w.set_rgb("emissive", base.emissive.r, base.emissive.g, base.emissive.b);
    extension.write(w);
}

// Makes a complete four-layer material from the description alone. It returns nothing for fewer
// than four layers, because the loops below index 0 to 3 unchecked; further layers are ignored.
std::optional<TerrainMaterial> material(const TerrainSpec& spec, const std::string& dir, engine::AssetServer& assets) {
    if (spec.layers.size() < 4) return std::nullopt;
    TerrainMaterial m;
    m.base.perceptual_roughness = 0.92f;
    m.base.reflectance = 0.2f;
    TerrainLayers& t = m.extension;
    const std::string splat = fmt::format("{}/splat.png", dir);
    // The same path and load give the same image: requested once here,
    // handed to every control-type slot.
    t.control = layer_image(assets, splat, materials::control);
    for (std::size_t i = 0; i < 4; ++i) t.base[i] = colour_of(assets, spec.layers[i].base);
    for (std::size_t i = 0; i < 4; ++i) t.normal[i] = linear_of(assets, spec.layers[i].normal);
    t.control_b = t.control;
    // Layers e to h borrow layer a's images, so all eight array slots hold a handle even when only
    // four layers are described.
    for (std::size_t i = 4; i < 8; ++i) t.base[i] = t.base[0];
    for (std::size_t i = 4; i < 8; ++i) t.normal[i] = t.normal[0];
    t.flow = t.stones_c = t.stones_d = t.control;
    TerrainSettings& s = t.settings;
    s = TerrainSettings{};
    for (std::size_t i = 0; i < 4; ++i) s.tiles[i] = spec.layers[i].tile_m[0];
    // On the mesh (column c at x = −c × spacing, row r at z = r × spacing)
    // this gives u = c / (columns − 1), v = 1 − r / (rows − 1).
    s.area = {-inverse(spec.size_m[0]), -inverse(spec.size_m[2]), 0.0f, 1.0f};
    t.tremor = Tremor{};
    return m;
}

std::optional<TerrainMaterial> layered(const TerrainSpec& spec, const std::optional<LandSpec>& land,
                                       const TerrainImages& images, const std::optional<StoneMaps>& stones,
                                       const TerrainArea& area, engine::AssetServer& assets) {
    static const std::string dir = "moba/terrain";
    std::optional<TerrainMaterial> m;
    if (land && land->layers.size() >= land_layers) {
        // Works on a copy, so the caller's spec keeps its own layers. The first four land layers
        // stand in for them, which means an accepted land description works even if the terrain
        // description lists fewer than four.
        TerrainSpec from_land = spec;
        from_land.layers.assign(land->layers.begin(), land->layers.begin() + 4);
        m = material(from_land, dir, assets);
        if (!m) return std::nullopt;
        TerrainLayers& t = m->extension;
        // Land layers 4 to 7 fill the second set of tile sizes at index 0 to 3: layer e goes to
        // `tiles_b[0]`.
        for (std::size_t i = 0; i < 4; ++i) t.settings.tiles_b[i] = land->layers[4 + i].tile_m[0];
        t.settings.extra = 1;
        t.control_b = images.control_b;
        // Replaces the copies of layer a that `material` put in these slots.
        for (std::size_t i = 4; i < 8; ++i) t.base[i] = colour_of(assets, land->layers[i].base);
        for (std::size_t i = 4; i < 8; ++i) t.normal[i] = linear_of(assets, land->layers[i].normal);
    } else {
        m = material(spec, dir, assets);
        if (!m) return std::nullopt;
    }
    TerrainLayers& t = m->extension;
    TerrainSettings& s = t.settings;
    // Has to follow both branches, because `material` sets these slots to the splat image and
    // would overwrite anything assigned earlier.
    t.control = images.control;
    t.shade = images.shade;
    t.flow = images.flow;
    // Without stone maps the two slots keep the splat image and `paving` stays at its default.
    if (stones) {
        t.stones_c = stones->first;
        t.stones_d = stones->second;
        s.paving = {1, 0.45f, 0.3f, 0.42f};
    }
    const float per = inverse(area.side);
    // Replaces the mapping derived from the terrain's extent with one over the square area. For a
    // side of 200 and a corner at −100 the scale is 0.005 and the offset 0.5, so −100 maps to 0
    // and 100 maps to 1. A side of 0 makes the scale 0 instead of infinite.
    s.area = {per, per, -area.corner_x * per, -area.corner_z * per};
    // From here on the look is the same for both branches. All eight tints are set, in the order a
    // to h, even when only four layers were described.
    s.tints = {Vec4{0.78f, 0.93f, 0.76f, 1}, Vec4{0.92f, 0.86f, 0.78f, 1}, Vec4{0.95f, 0.95f, 0.95f, 1},
               Vec4{1.08f, 1.05f, 1.0f, 1},  Vec4{0.9f, 0.84f, 0.76f, 1},  Vec4{0.36f, 0.33f, 0.25f, 1},
               Vec4{0.6f, 0.8f, 0.7f, 1},    Vec4{1.5f, 1.8f, 1.25f, 1}};
    s.shading = 1;
    s.rim = 0.12f;
    s.blend_depth = 0.12f;
    s.variety = 0.045f;
    s.detail = 0.85f;
    s.shadow = {0.5f, 0.6f, 0.76f, 1};
    s.cool = {0.86f, 0.96f, 1.04f, 1};
    s.warm = {1.1f, 1.04f, 0.87f, 1};
    s.grade = {0.72f, 0.18f, 0.045f, 0.12f};
    s.strokes = {0.16f, 0.14f, 0.6f, 0.1f};
    // y and z are not read; kept at their neutral 0.
    s.fringe = {0.95f, 0, 0, 1.12f};
    s.glow = {1, 0.56f, 0.24f, 6500};
    return m;
}

void TerrainPlugin::build(engine::App& app) {
    app.add_plugin(::render::ShaderClockPlugin{});
    app.add_plugin(::render::MaterialPlugin<TerrainMaterial>{});
}

}  // namespace client::kit::terrain
