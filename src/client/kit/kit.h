#pragma once

// The asset pack's shared machinery: each named model loaded once, the
// pack's materials by name, the prepared part lists of loaded models, and
// the tinted and glowing variants of materials. Everything only grows, so a
// model placed again (the next match) is dressed at once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/kit/components.h"
#include "client/kit/materials/spec.h"
#include "engine/assets.h"
#include "render/color.h"
#include "render/gltf/gltf.h"
#include "render/material.h"

namespace client::kit {

// A loaded model turned into parts, with its height in metres.
struct Prepared {
    std::vector<Part> parts;
    float height = 0;
};

// A material variant's cache key: the source material and a colour as
// 8-bit sRGBA, so that colours within one 8-bit step share it. Colours
// brighter than white (a boosting tint) keep their 8-bit steps above 255 in
// `over`, so that they neither share white's entry nor one another's.
struct VariantKey {
    engine::AssetId source = 0;
    std::array<std::uint8_t, 4> srgb{};
    std::array<std::uint16_t, 4> over{};
    friend bool operator==(const VariantKey&, const VariantKey&) = default;
};

// The key of a variant of `source` in `colour` (a linear colour, packed as
// sRGB; alpha as it is).
VariantKey variant_key(engine::AssetId source, ::render::Color colour);

struct VariantKeyHash {
    std::size_t operator()(const VariantKey& k) const noexcept;
};

struct Kit {
    std::unordered_map<std::string, engine::Handle<::render::StandardMaterial>> materials;
    std::unordered_map<std::string, materials::MaterialSpec> specs;
    // Requested model name to the glTF being loaded for it.
    std::unordered_map<std::string, engine::Handle<::render::gltf::Gltf>> models;
    // Requested model name to its prepared model; written once.
    std::unordered_map<std::string, Prepared> prepared;
    engine::Handle<::render::StandardMaterial> fallback;
    std::unordered_map<VariantKey, engine::Handle<::render::StandardMaterial>, VariantKeyHash> tints;
    std::unordered_map<VariantKey, engine::Handle<::render::StandardMaterial>, VariantKeyHash> glows;

    // Makes sure the model of that name is being loaded.
    void request(const std::string& name, engine::AssetServer& server);
    // The prepared model, or null while it is not prepared.
    const Prepared* ready(const std::string& name) const;
    // The source multiplied by the tint (base colour and emissive, in linear
    // RGB); a source not in the assets is returned unchanged, uncached.
    engine::Handle<::render::StandardMaterial> tinted(const engine::Handle<::render::StandardMaterial>& source,
                                                    ::render::Color tint,
                                                    engine::Assets<::render::StandardMaterial>& assets);
    // A flat surface of the glow colour glowing as brightly as the source's
    // emissive allows; a missing source is returned unchanged, uncached.
    engine::Handle<::render::StandardMaterial> glowing(const engine::Handle<::render::StandardMaterial>& source,
                                                     ::render::Color glow,
                                                     engine::Assets<::render::StandardMaterial>& assets);
};

}  // namespace client::kit
