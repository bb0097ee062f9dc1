/*
 * Looks up and fills the kit's caches of models and material variants. A variant is found by a key
 * made of its source material and a quantised colour; on a miss the source is copied, recoloured,
 * added to the asset store and remembered. Later calls with an equal key get the same handle, so
 * the first colour to claim a key decides how that variant looks.
 */
#include "client/kit/kit.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::kit {

namespace {

// 8-bit steps of a component in [0, 1], and beyond 1 in further steps (up
// to the 16-bit range); below 0 and not-a-number are 0.
std::uint32_t steps(float c) {
    // Written as a negated comparison so that not-a-number, which fails every comparison, also
    // lands here.
    if (!(c > 0)) return 0;
    // The cap gives at most 256 x 255 = 65,280 steps, which still fits 16 bits.
    const float s = std::round(std::min(c, 256.0f) * 255.0f);
    return static_cast<std::uint32_t>(s);
}

std::string file_of(const std::string& name) {
    // Two derived models are cut from the file of another.
    if (name == "Barricade1_stake") return "Barricade1";
    if (name == "Banner_pole") return "Banner";
    return name;
}

}  // namespace

VariantKey variant_key(engine::AssetId source, ::render::Color colour) {
    VariantKey k;
    k.source = source;
    const float srgb[4] = {::render::linear_to_srgb(colour.r), ::render::linear_to_srgb(colour.g),
                           ::render::linear_to_srgb(colour.b), colour.a};
    // Example: an sRGB component of 0.5 is 128 steps, stored as 128 and 0; one of 1.2 is 306
    // steps, stored as 255 and 51.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t s = steps(srgb[i]);
        k.srgb[i] = static_cast<std::uint8_t>(std::min<std::uint32_t>(s, 255));
        k.over[i] = static_cast<std::uint16_t>(s > 255 ? s - 255 : 0);
    }
    return k;
}

// Covers every field that `==` compares, `over` included, so boosted tints that agree in their
// `srgb` bytes still spread over the buckets.
std::size_t VariantKeyHash::operator()(const VariantKey& k) const noexcept {
    std::uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::uint64_t(k.srgb[0]) | std::uint64_t(k.srgb[1]) << 8 | std::uint64_t(k.srgb[2]) << 16 |
        std::uint64_t(k.srgb[3]) << 24);
    mix(std::uint64_t(k.over[0]) | std::uint64_t(k.over[1]) << 16 | std::uint64_t(k.over[2]) << 32 |
        std::uint64_t(k.over[3]) << 48);
    return static_cast<std::size_t>(h);
}

void Kit::request(const std::string& name, engine::AssetServer& server) {
    if (models.count(name)) return;
    // The server gives the same asset for the same path, so a derived model
    // shares its source's file.
    models.emplace(name, server.load<::render::gltf::Gltf>("moba/models/" + file_of(name) + ".glb"));
}

// The pointer stays valid while other models are added, since an `unordered_map` does not move its
// elements when it grows.
const Prepared* Kit::ready(const std::string& name) const {
    auto it = prepared.find(name);
    return it == prepared.end() ? nullptr : &it->second;
}

engine::Handle<::render::StandardMaterial> Kit::tinted(const engine::Handle<::render::StandardMaterial>& source,
                                                     ::render::Color tint,
                                                     engine::Assets<::render::StandardMaterial>& assets) {
    const VariantKey key = variant_key(source.id(), tint);
    // A hit returns before the source is read, so later changes to the source material do not
    // reach a variant already made.
    if (auto it = tints.find(key); it != tints.end()) return it->second;
    const ::render::StandardMaterial* from = assets.get(source);
    // Leaving this result out of the cache lets a later call build the real variant once the
    // source is there.
    if (!from) return source;
    ::render::StandardMaterial m = *from;
    // Opacity stays the source's; the tint's alpha only takes part in the key.
    m.base_color = ::render::Color::linear(from->base_color.r * tint.r, from->base_color.g * tint.g,
                                         from->base_color.b * tint.b, from->base_color.a);
    m.emissive.r *= tint.r;
    m.emissive.g *= tint.g;
    m.emissive.b *= tint.b;
    auto handle = assets.add(std::move(m));
    tints.emplace(key, handle);
    return handle;
}

engine::Handle<::render::StandardMaterial> Kit::glowing(const engine::Handle<::render::StandardMaterial>& source,
                                                      ::render::Color glow,
                                                      engine::Assets<::render::StandardMaterial>& assets) {
    const VariantKey key = variant_key(source.id(), glow);
    if (auto it = glows.find(key); it != glows.end()) return it->second;
    const ::render::StandardMaterial* from = assets.get(source);
    if (!from) return source;
    ::render::StandardMaterial m = *from;
    // The glow is as strong as the emissive the pack gave the material.
    float strongest = core::num::fmax(core::num::fmax(from->emissive.r, from->emissive.g), from->emissive.b);
    if (std::isnan(strongest)) strongest = 0;
    // Example: an emissive of (0.5, 2, 1) gives 2 x 0.6 = 1.2, so a glow of (1, 0.5, 0) emits
    // (1.2, 0.6, 0).
    const float f = strongest * 0.6f;
    m.base_color = glow;
    // Both textures are dropped because they would multiply their pattern into the flat colour.
    m.base_color_texture = {};
    m.emissive = ::render::Color::linear(glow.r * f, glow.g * f, glow.b * f, glow.a * f);
    m.emissive_texture = {};
    auto handle = assets.add(std::move(m));
    glows.emplace(key, handle);
    return handle;
}

}  // namespace client::kit
