// Stand-in definitions of the kit resource's lookups and variant caches, so
// that unpacking and dressing build and run on their own; replaced by the
// kit's own definitions.
#include <algorithm>
#include <cmath>
#include <functional>

#include "client/kit/kit.h"
#include "core/num.h"

namespace client::kit {

namespace {

// Rounds to the nearest step before the cast: 0.5 becomes 127.5 and then 128.
std::uint8_t byte_of(float v) { return core::num::sat_cast<std::uint8_t>(std::round(v * 255.0f)); }

// The three colour channels are converted from linear to sRGB first, while alpha is scaled as it
// stands.
VariantKey key_of(const engine::Handle<render::StandardMaterial>& source, render::Color c) {
    return {source.id(),
            {byte_of(render::linear_to_srgb(c.r)), byte_of(render::linear_to_srgb(c.g)),
             byte_of(render::linear_to_srgb(c.b)), byte_of(c.a)}};
}

}  // namespace

std::size_t VariantKeyHash::operator()(const VariantKey& k) const noexcept {
    std::uint64_t bits = 0;
    // Packs the four bytes into the low 32 bits with the first one highest, so opaque white gives
    // 0xFFFFFFFF.
    for (std::uint8_t b : k.srgb) bits = bits << 8 | b;
    // The product is taken before the exclusive or. Multiplying by a large odd constant spreads
    // neighbouring asset ids over the high bits, away from the colour's.
    return std::hash<std::uint64_t>{}(k.source * 0x9e3779b97f4a7c15ull ^ bits);
}

// Uses `find` because `operator[]` would insert an empty model and make the name look prepared.
const Prepared* Kit::ready(const std::string& name) const {
    auto it = prepared.find(name);
    return it == prepared.end() ? nullptr : &it->second;
}

engine::Handle<render::StandardMaterial> Kit::tinted(const engine::Handle<render::StandardMaterial>& source,
                                                     render::Color tint,
                                                     engine::Assets<render::StandardMaterial>& assets) {
    const VariantKey key = key_of(source, tint);
    // Colours that round to the same bytes share the variant made for the first of them.
    if (auto it = tints.find(key); it != tints.end()) return it->second;
    const render::StandardMaterial* from = assets.get(source);
    if (!from) return source;
    // Works on a copy, so the source and everything drawn with it keep their look.
    render::StandardMaterial m = *from;
    m.base_color = {m.base_color.r * tint.r, m.base_color.g * tint.g, m.base_color.b * tint.b, m.base_color.a};
    m.emissive = {m.emissive.r * tint.r, m.emissive.g * tint.g, m.emissive.b * tint.b, m.emissive.a};
    auto h = assets.add(std::move(m));
    tints.emplace(key, h);
    return h;
}

engine::Handle<render::StandardMaterial> Kit::glowing(const engine::Handle<render::StandardMaterial>& source,
                                                      render::Color glow,
                                                      engine::Assets<render::StandardMaterial>& assets) {
    const VariantKey key = key_of(source, glow);
    if (auto it = glows.find(key); it != glows.end()) return it->second;
    const render::StandardMaterial* from = assets.get(source);
    if (!from) return source;
    render::StandardMaterial m = *from;
    // The floor of 0 means a source without emission gives a variant that shows the glow colour
    // but emits nothing. A strongest channel of 0.5 gives a strength of 0.3.
    const float strength =
        core::num::fmax(core::num::fmax(core::num::fmax(m.emissive.r, m.emissive.g), m.emissive.b), 0.0f) * 0.6f;
    // Replaces the source's colour, alpha included, where `tinted` multiplies it and keeps the
    // alpha.
    m.base_color = glow;
    m.base_color_texture = {};
    m.emissive = {glow.r * strength, glow.g * strength, glow.b * strength, glow.a * strength};
    m.emissive_texture = {};
    auto h = assets.add(std::move(m));
    // Kept apart from `tints`: the same source and colour give an equal key in both maps but a
    // different material.
    glows.emplace(key, h);
    return h;
}

}  // namespace client::kit
