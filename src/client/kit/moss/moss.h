#pragma once

// Which kit materials take the moss look, and the moss variants made of
// them. The kit registers every material it builds; only the stone and
// rock materials are kept. Until the moss look exists, `material` gives
// none and parts keep their standard material.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "render/material.h"

namespace client::kit::moss {

// The moss extension over the standard material.
struct MossLayers {
    friend bool operator==(const MossLayers&, const MossLayers&) = default;
};

using MossMaterial = render::Extended<render::StandardMaterial, MossLayers>;

struct Moss {
    // Material identity to the registered name.
    std::unordered_map<engine::AssetId, std::string> names;
    // Source material identity to its moss variant.
    std::unordered_map<engine::AssetId, engine::Handle<MossMaterial>> cache;
    // Makes the moss variant of a material under its registered name, or
    // none; empty (none) until the moss look exists. Tests hand out their
    // own materials through it.
    std::function<std::optional<MossMaterial>(const std::string& name, const render::StandardMaterial& source)> look;

    // Records the material when its name is exactly "Stone_elements" or
    // "Rocks"; every other name is ignored.
    void register_material(const std::string& name, const engine::Handle<render::StandardMaterial>& material);
    // The name recorded for that material, or none.
    std::optional<std::string> wanted(const engine::Handle<render::StandardMaterial>& material) const;
    // The moss variant of that material, made once per source material;
    // none when the look makes none or the source is not in the assets.
    std::optional<engine::Handle<MossMaterial>> material(const std::string& name,
                                                         const engine::Handle<render::StandardMaterial>& source,
                                                         const engine::Assets<render::StandardMaterial>& standard,
                                                         engine::Assets<MossMaterial>& mossy);
};

}  // namespace client::kit::moss
