/*
 * Builds a standard material from one table entry and starts loading its textures. Each path from
 * the table passes through `texture_path` before it reaches the asset server, and a refused one
 * costs the material that texture only. The three load functions differ just in their settings,
 * which derive from one another: control from linear, linear from colour. A change to the colour
 * settings thus reaches the others unless they override it.
 */
#include <filesystem>

#include "client/kit/materials/materials.h"
#include "logging/logging.h"
#include "render/color.h"

namespace client::kit::materials {

namespace {

constexpr std::string_view log_target = "client::kit::materials";

// The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 names, would be
// negative and count as control characters.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// A path as the log shows it: control characters as \xNN, so that a NUL or a
// line break in a modder's file cannot cut or forge a log line.
std::string shown(const std::string& given) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : given) {
        if (!is_control(c)) {
            out += c;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        // Two hex digits, high half first: a line feed (0x0a) comes out as the four characters
        // \x0a.
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 15];
    }
    return out;
}

// The texture of one of a spec's paths, or none when the path is refused.
engine::Handle<::render::Image> texture(const std::string& material, const std::string& given, engine::AssetServer& server,
                                      engine::Handle<::render::Image> (*load)(engine::AssetServer&, const std::string&)) {
    auto path = texture_path(given);
    if (!path) {
        // The log gets the path as given, escaped by `shown`, while the loader below gets the
        // normalised one.
        logging::warn(log_target, "kit material " + material + " goes without texture " + shown(given) + ": " + path.error());
        return {};
    }
    return load(server, *path);
}

engine::Handle<::render::Image> load(engine::AssetServer& server, const std::string& path,
                                   const ::render::ImageSettings& settings) {
    // The settings' key goes along with the path, so one file asked for both as colour and as
    // linear data is not mistaken for a single image.
    return server.load_with<::render::Image>(path, settings.key(), settings);
}

}  // namespace

core::Result<std::string, std::string> texture_path(const std::string& given) {
    if (given.empty()) return core::unexpected(std::string("the path is empty"));
    // A NUL would end the name the file system sees while the loader is
    // picked from the text after it.
    for (char c : given)
        if (is_control(c)) return core::unexpected(std::string("the path holds a control character"));
    const std::filesystem::path p(given);
    // is_absolute alone is not enough on Windows, where "C:x.png" has only a root name and
    // "\x.png" only a root directory, yet both step outside a relative path.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return core::unexpected(std::string("the path is absolute, not relative to the art root"));
    const std::filesystem::path normal = p.lexically_normal();
    if (normal.empty() || normal == ".") return core::unexpected(std::string("the path names no file"));
    // Normalising leaves ".." only at the front of a relative path, so the first part decides:
    // "a/../b.png" becomes "b.png" and passes, "a/../../b.png" becomes "../b.png" and is refused.
    // This works on the text alone; the disk is not consulted and links are not followed.
    if (*normal.begin() == "..") return core::unexpected(std::string("the path leaves the art root"));
    return normal.generic_string();
}

::render::StandardMaterial build(const std::string& name, const MaterialSpec& spec, engine::AssetServer& server) {
    ::render::StandardMaterial m;
    // Of the tint only the fourth number counts: 0.25 leaves the colour as it is, 0.5 doubles it.
    // Alpha is not boosted.
    const float boost = spec.tint ? 4.0f * (*spec.tint)[3] : 1.0f;
    m.base_color =
        ::render::Color::srgb(spec.colour[0] * boost, spec.colour[1] * boost, spec.colour[2] * boost, spec.colour[3]);
    if (spec.base) m.base_color_texture = texture(name, *spec.base, server, colour);
    if (spec.normal) m.normal_map = texture(name, *spec.normal, server, linear);
    if (spec.emission) m.emissive_texture = texture(name, *spec.emission, server, colour);
    if (spec.emission_colour) {
        const auto& e = *spec.emission_colour;
        const ::render::Color c = ::render::Color::srgb(e[0], e[1], e[2], 1.0f);
        // The factor 4 applies to the components after the sRGB colour is made, not to the table's
        // numbers; multiplying those first would give a different brightness.
        m.emissive = ::render::Color::linear(c.r * 4, c.g * 4, c.b * 4, c.a * 4);
    } else {
        m.emissive = ::render::Color::black();
    }
    m.perceptual_roughness = spec.roughness.value_or(0.8f);
    m.metallic = spec.metallic.value_or(0.0f);
    m.reflectance = spec.reflectance.value_or(0.5f);
    // The first match wins: cutoff, then additive, then blend. An additive material with a cutoff
    // is therefore masked, but still unlit and drawn from both sides, since those settings below
    // look at `additive` alone.
    if (spec.cutoff) {
        m.alpha_mode = ::render::AlphaMode::mask;
        m.alpha_cutoff = *spec.cutoff;
    } else if (spec.additive) {
        m.alpha_mode = ::render::AlphaMode::premultiplied;
    } else if (spec.blend) {
        m.alpha_mode = ::render::AlphaMode::blend;
    }
    // Groups as (additive or banner) ? none : back, so the name "banner" shows both faces whatever
    // its spec says.
    m.culling = spec.additive || name == "banner" ? ::render::Culling::none : ::render::Culling::back;
    // The view's fog is not a material setting here, so an additive
    // material is only unlit.
    m.unlit = spec.additive;
    return m;
}

::render::ImageSettings colour_settings() {
    ::render::ImageSettings s;
    s.encoding = ::render::Encoding::srgb;
    s.sampler.wrap_u = s.sampler.wrap_v = ::render::Wrap::repeat;
    s.sampler.wrap_w = ::render::Wrap::clamp;
    s.sampler.mag = s.sampler.min = ::render::Filter::linear;
    s.sampler.mipmaps = true;
    s.sampler.anisotropy = 8;
    return s;
}

::render::ImageSettings linear_settings() {
    ::render::ImageSettings s = colour_settings();
    s.encoding = ::render::Encoding::linear;
    return s;
}

::render::ImageSettings control_settings() {
    ::render::ImageSettings s = linear_settings();
    // Clamped so that filtering at a border does not mix in values from the opposite edge; mipmaps
    // and linear filtering stay as inherited.
    s.sampler.wrap_u = s.sampler.wrap_v = s.sampler.wrap_w = ::render::Wrap::clamp;
    s.sampler.anisotropy = 1;
    return s;
}

engine::Handle<::render::Image> colour(engine::AssetServer& server, const std::string& path) {
    return load(server, path, colour_settings());
}

engine::Handle<::render::Image> linear(engine::AssetServer& server, const std::string& path) {
    return load(server, path, linear_settings());
}

engine::Handle<::render::Image> control(engine::AssetServer& server, const std::string& path) {
    return load(server, path, control_settings());
}

}  // namespace client::kit::materials
