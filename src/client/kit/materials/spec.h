#pragma once

// One material of the asset pack's material table, as the table gives it;
// build() turns it into a standard material.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace client::kit::materials {

struct MaterialSpec {
    std::uint64_t shader = 0;  // the pack's shader number, carried unchanged
    std::array<float, 4> colour{1, 1, 1, 1};  // sRGB
    std::optional<std::string> base;      // colour texture
    std::optional<std::string> normal;    // normal map (linear data)
    std::optional<std::string> emission;  // emissive texture (colour)
    std::optional<float> roughness;
    std::optional<float> metallic;
    std::optional<float> reflectance;
    std::optional<float> cutoff;  // alpha-masked at this threshold
    bool blend = false;
    bool additive = false;  // premultiplied over, drawn unlit
    std::optional<std::array<float, 3>> emission_colour;  // sRGB
    std::optional<std::array<float, 4>> tint;  // its fourth number x 4 brightens the base colour
    friend bool operator==(const MaterialSpec&, const MaterialSpec&) = default;
};

}  // namespace client::kit::materials
