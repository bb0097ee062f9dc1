#pragma once

// Moss on the kit's stone: which kit materials take it, the moss copies
// made of them and the look itself. The kit registers every material it
// builds; only "Stone_elements" and "Rocks" are kept. A part showing a
// registered material is drawn with a moss copy of it (one per source
// material, kept for the run), whose shader greens the upward faces.
//
//   app.add_plugin(client::kit::moss::MossPlugin{});
//   auto mossy = moss.material("Rocks", rocks, standard, moss_assets);

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/engine.h"
#include "render/material.h"

namespace client::kit::moss {

using Vec4f = std::array<float, 4>;

// The look's one record (colours linear, written as they stand).
struct MossSettings {
    Vec4f grade{};      // rgb multiplies the stone's own colour before mossing
    Vec4f moss{};       // rgb light moss
    Vec4f moss_dark{};  // rgb dark moss
    float cover = 0;    // upward normal component above which moss covers
    float softness = 0; // half-width of the transition around `cover`
    float scale = 0;    // patch noise frequency, per metre
    float sparse = 0;   // above 0: moss only where the patch noise exceeds it
    friend bool operator==(const MossSettings&, const MossSettings&) = default;
};

// "Rocks": moss wherever it faces up.
inline constexpr MossSettings rocks_settings{
    {0.36f, 0.40f, 0.41f, 1}, {0.075f, 0.13f, 0.05f, 1}, {0.04f, 0.075f, 0.035f, 1}, 0.62f, 0.16f, 0.9f, 0.0f};
// Every other registered name ("Stone_elements"): lighter stone, moss in
// patches on faces that point almost straight up.
inline constexpr MossSettings stone_settings{
    {0.80f, 0.82f, 0.80f, 1}, {0.12f, 0.15f, 0.09f, 1}, {0.04f, 0.075f, 0.035f, 1}, 0.92f, 0.32f, 0.9f, 0.6f};

// The row a registered name gets.
const MossSettings& settings_for(const std::string& name);

// The moss extension over the standard material.
struct MossLayers {
    MossSettings settings;
    friend bool operator==(const MossLayers&, const MossLayers&) = default;

    // The variant of the base's shading, blending and culling.
    ::render::MaterialSource source(const ::render::StandardMaterial& base) const;
    void write(::render::MaterialWriter& w) const;
};

using MossMaterial = ::render::Extended<::render::StandardMaterial, MossLayers>;

struct Moss {
    // Material identity to the registered name.
    std::unordered_map<engine::AssetId, std::string> names;
    // Source material identity to its moss copy; kept for the run, shared by
    // every part that shows that source.
    std::unordered_map<engine::AssetId, engine::Handle<MossMaterial>> cache;

    // Records the material when its name is exactly "Stone_elements" or
    // "Rocks"; every other name is ignored.
    void register_material(const std::string& name, const engine::Handle<::render::StandardMaterial>& material);
    // The name recorded for that material, or none.
    std::optional<std::string> wanted(const engine::Handle<::render::StandardMaterial>& material) const;
    // The moss copy of that material with the row of `name`, made once per
    // source material; none (and nothing cached, so that a later call may
    // succeed) while the source is not in the assets.
    std::optional<engine::Handle<MossMaterial>> material(const std::string& name,
                                                         const engine::Handle<::render::StandardMaterial>& source,
                                                         const engine::Assets<::render::StandardMaterial>& standard,
                                                         engine::Assets<MossMaterial>& mossy);
};

// The registry (when absent) and the look's material kind. Added after the
// battle view's sight fading, it also makes moss copies fade like plain
// props.
struct MossPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::kit::moss
