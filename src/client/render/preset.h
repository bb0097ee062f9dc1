// The look as data: seven fixed presets, the island look used in their
// place while the floating island is shown, and how the selected one is
// resolved with the look tuning. Colours are linear; the table's sRGB
// entries are converted when it is built. What each field becomes on the
// cameras and the sun is the dressing's business.
//
//   const client::render::LookPreset look = client::render::current(render_look, tuning);
//   const std::size_t s = client::render::slot(render_look);   // 0 ... 7
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "client/post/curves.h"
#include "client/render/look.h"
#include "client/render/tune.h"
#include "engine/engine.h"
#include "render/color.h"

namespace client::render {

using ::render::Color;

enum class Tonemapping { aces_fitted, tony_mcmapface };

// A sky palette: linear colours straight up, at the horizon, straight down.
using Palette = std::array<Color, 3>;

// The image-based light of a look.
struct LookSky {
    Palette diffuse;
    Palette specular;
    float sky_intensity = 0;
    friend bool operator==(const LookSky&, const LookSky&) = default;
};

struct LookPreset {
    Color sun_colour;
    float sun_lux = 0;
    float sun_elevation = 0;  // degrees above the horizon
    float sun_azimuth = 0;    // degrees about the vertical
    Color ambient_colour;
    float ambient_brightness = 0;
    std::string name;
    post::curves::Curves curves;  // master, red, green, blue
    float green_centre = 100;     // hue degrees
    float green_width = 50;
    float green_shift = 0;
    float green_saturation = 1;
    float vignette = 0;
    float vignette_smoothness = 0.2f;
    float bloom_threshold = 0;
    float softness = 0;  // depth-of-field blur at infinity, pixels of a 1080-line picture
    float occlusion = 0;
    float light_falloff = 1;
    float sharpen = 0;
    float edges = 0;
    float rim = 0;
    std::array<float, 2> fog{};  // linear fog start and end, metres
    Color fog_colour;
    std::optional<LookSky> sky;  // none: no environment light
    float exposure = 0;          // stops
    float temperature = 0;
    float saturation = 1;
    float contrast = 1;
    float shadow_lift = 0;
    float bloom = 0;
    bool post = false;
    Tonemapping tonemapping = Tonemapping::aces_fitted;

    friend bool operator==(const LookPreset&, const LookPreset&) = default;
};

inline constexpr std::size_t preset_count = 7;
// The island look's slot, after the seven rows.
inline constexpr std::size_t island_slot = 7;
inline constexpr std::size_t slot_count = 8;

// Row i of the preset table (i at most 6), and the island look.
const LookPreset& preset_row(std::size_t i);
const LookPreset& island_look();

// The look slot 0 ... 7: min(preset, 6), or 7 while the island is shown
// and that row is post-processed.
std::size_t slot(const RenderLook& look);

// The look record: the island look or the selected row, then the tune
// merged in while the preset is exactly 1.
LookPreset current(const RenderLook& look, const Tuning& tuning);
// The same merge on its own: the tune over `resolved` for `preset`.
LookPreset tuned(LookPreset resolved, std::uint64_t preset, const std::optional<LookTune>& tune);

// A sky palette from three colours, in the given order.
Palette gradient(Color upward, Color horizon, Color downward);

}  // namespace client::render
