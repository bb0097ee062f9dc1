#pragma once

// Which kit materials sway in the wind, and the wind variants made of them.
// The kit registers every material it builds; only the leaves are kept.
// Until the wind look exists, `material` gives none and parts keep their
// standard material.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "render/material.h"

namespace client::kit::wind {

// The wind-sway extension over the standard material.
struct WindLayers {
    friend bool operator==(const WindLayers&, const WindLayers&) = default;
};

using WindMaterial = render::Extended<render::StandardMaterial, WindLayers>;

struct Wind {
    // Material identity to the registered name.
    std::unordered_map<engine::AssetId, std::string> names;
    // Source material identity to its wind variant.
    std::unordered_map<engine::AssetId, engine::Handle<WindMaterial>> cache;
    // Makes the wind variant of a material, or none; empty (none) until the
    // wind look exists. Tests hand out their own materials through it.
    std::function<std::optional<WindMaterial>(const render::StandardMaterial& source)> look;

    // Records the material when its name is exactly "Tree_leaves"; every
    // other name is ignored.
    void register_material(const std::string& name, const engine::Handle<render::StandardMaterial>& material);
    // The name recorded for that material, or none.
    std::optional<std::string> wanted(const engine::Handle<render::StandardMaterial>& material) const;
    // The wind variant of that material, made once per source material;
    // none when the look makes none or the source is not in the assets.
    std::optional<engine::Handle<WindMaterial>> material(const engine::Handle<render::StandardMaterial>& source,
                                                         const engine::Assets<render::StandardMaterial>& standard,
                                                         engine::Assets<WindMaterial>& windy);
};

}  // namespace client::kit::wind
