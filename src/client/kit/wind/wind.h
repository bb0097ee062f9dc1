#pragma once

// Leaves in the wind: which kit materials sway, the wind copies made of
// them and the look itself. The kit registers every material it builds;
// only "Tree_leaves" is kept. A part showing a registered material is
// drawn with a wind copy of it (one per source material, kept for the
// run), whose vertex stage bends the mesh in travelling gusts.
//
//   app.add_plugin(client::kit::wind::WindPlugin{});
//   auto swaying = wind.material(leaves, standard, wind_assets);

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/engine.h"
#include "render/material.h"

namespace client::kit::wind {

using Vec4f = std::array<float, 4>;

struct WindSettings {
    // x amplitude (m), y angular speed (rad/s), z flutter angular speed,
    // w local height (m) of full bending.
    Vec4f sway{};
    // x gust field frequency (per m), y its drift speed, z the calm floor
    // (weakest gust factor), w flutter amplitude (m).
    Vec4f gust{};
    friend bool operator==(const WindSettings&, const WindSettings&) = default;
};

// Every wind material's row: up to 8.5 cm of sway at 3.2 m, a main period
// of about 7 s, gusts 180 m apart travelling about 7 m/s.
inline constexpr WindSettings wind_settings{{0.085f, 0.9f, 3.4f, 3.2f}, {0.035f, 0.25f, 0.25f, 0.017f}};

// The wind extension over the standard material.
struct WindLayers {
    WindSettings settings;
    friend bool operator==(const WindLayers&, const WindLayers&) = default;

    // The variant of the base's shading, blending and culling.
    ::render::MaterialSource source(const ::render::StandardMaterial& base) const;
    void write(::render::MaterialWriter& w) const;
};

using WindMaterial = ::render::Extended<::render::StandardMaterial, WindLayers>;

struct Wind {
    // Material identity to the registered name.
    std::unordered_map<engine::AssetId, std::string> names;
    // Source material identity to its wind copy; kept for the run, shared by
    // every part that shows that source.
    std::unordered_map<engine::AssetId, engine::Handle<WindMaterial>> cache;

    // Records the material when its name is exactly "Tree_leaves"; every
    // other name is ignored.
    void register_material(const std::string& name, const engine::Handle<::render::StandardMaterial>& material);
    // The name recorded for that material, or none.
    std::optional<std::string> wanted(const engine::Handle<::render::StandardMaterial>& material) const;
    // The wind copy of that material, made once per source material; none
    // (and nothing cached) while the source is not in the assets.
    std::optional<engine::Handle<WindMaterial>> material(const engine::Handle<::render::StandardMaterial>& source,
                                                         const engine::Assets<::render::StandardMaterial>& standard,
                                                         engine::Assets<WindMaterial>& windy);
};

// The registry (when absent) and the look's material kind. Added after the
// battle view's sight fading, it also makes swaying copies fade like plain
// props.
struct WindPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::kit::wind
