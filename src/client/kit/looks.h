#pragma once

// The moss and wind registries: which kit materials want the moss look
// (stones) or the wind sway (leaves), and the variants made of them. Setup
// registers every kit material by name; each registry keeps only the names
// it wants. Dressing asks them per part.
//
//   moss.register_("Rocks", rocks);
//   if (auto name = moss.wanted(rocks))
//       if (auto m = moss.material(*name, shown, standard, mosses)) ...
//
// Until the looks themselves exist, `material` hands out only what its
// cache holds, so parts keep their standard material.

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "render/material.h"

namespace client::kit {

namespace moss {

struct MossLayers {
    friend bool operator==(const MossLayers&, const MossLayers&) = default;
};
using MossMaterial = render::Extended<render::StandardMaterial, MossLayers>;

struct Moss {
    // Material identity to the name it was registered under.
    std::unordered_map<engine::AssetId, std::string> names;
    // Source material identity to its moss variant.
    std::unordered_map<engine::AssetId, engine::Handle<MossMaterial>> made;

    // Records the material when the name is "Stone_elements" or "Rocks".
    void register_(const std::string& name, const engine::Handle<render::StandardMaterial>& material);
    std::optional<std::string> wanted(const engine::Handle<render::StandardMaterial>& material) const;
    // The moss variant of the source, made once per source; none when the
    // source is not in the assets.
    std::optional<engine::Handle<MossMaterial>> material(const std::string& name,
                                                         const engine::Handle<render::StandardMaterial>& source,
                                                         engine::Assets<render::StandardMaterial>& standard,
                                                         engine::Assets<MossMaterial>& mosses);
};

}  // namespace moss

namespace wind {

struct WindLayers {
    friend bool operator==(const WindLayers&, const WindLayers&) = default;
};
using WindMaterial = render::Extended<render::StandardMaterial, WindLayers>;

struct Wind {
    std::unordered_map<engine::AssetId, std::string> names;
    std::unordered_map<engine::AssetId, engine::Handle<WindMaterial>> made;

    // Records the material when the name is "Tree_leaves".
    void register_(const std::string& name, const engine::Handle<render::StandardMaterial>& material);
    std::optional<std::string> wanted(const engine::Handle<render::StandardMaterial>& material) const;
    // The wind-sway variant of the source, made once per source; none when
    // the source is not in the assets.
    std::optional<engine::Handle<WindMaterial>> material(const engine::Handle<render::StandardMaterial>& source,
                                                         engine::Assets<render::StandardMaterial>& standard,
                                                         engine::Assets<WindMaterial>& winds);
};

}  // namespace wind

}  // namespace client::kit
