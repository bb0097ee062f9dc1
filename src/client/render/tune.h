// The look tuning: single fields of the "Painted" look overridden from a
// JSON file (`--look-tune`) or by the screenshot studio, without a rebuild.
// The tune lives in the Tuning resource; whoever resolves the look or
// dresses the sun takes it as an argument.
//
//   if (auto tune = client::render::tune_from(path)) tuning.tune = std::move(tune);
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "client/post/curves.h"
#include "data/json/read.h"

namespace client::render {

// Every field optional: a missing one (or null) overrides nothing. The
// look's fields of the same names, except `shadow_bias` ([depth, normal],
// read by the sun under every preset) and `haze` (the fog colour, sRGB).
struct LookTune {
    std::optional<float> exposure, saturation, contrast, temperature, sun_lux, sky_intensity, bloom, bloom_threshold,
        vignette, vignette_smoothness, softness, sharpen, edges, rim, occlusion;
    std::optional<post::curves::CurvesSpec> curves;
    std::optional<float> sun_elevation, sun_azimuth, green_centre, green_width, green_shift, green_saturation,
        light_falloff;
    std::optional<std::array<float, 2>> shadow_bias;
    std::optional<std::array<float, 2>> fog;
    std::optional<std::array<float, 3>> haze;
    std::optional<float> shadow_lift;

    friend bool operator==(const LookTune&, const LookTune&) = default;
};

// The tune in force, if any (a resource; start-up inserts it).
struct Tuning {
    std::optional<LookTune> tune;
    friend bool operator==(const Tuning&, const Tuning&) = default;
};

// Replaces the tune (none clears it).
void set_tune(Tuning& tuning, std::optional<LookTune> tune);

// An object of the fields (unknown keys skipped, a repeated key refused) or
// an array of them in field order; `shadow_bias` and `fog` exactly two
// numbers and `haze` three, else the whole text is refused.
data::json::Read<LookTune> read_tune(const data::json::Value& v);
data::json::Read<LookTune> read_tune(std::string_view text);

// The tune in the file at `path`, or none after logging at error level
// "cannot read look tune {path}: {why}".
std::optional<LookTune> tune_from(const std::filesystem::path& path);

}  // namespace client::render
