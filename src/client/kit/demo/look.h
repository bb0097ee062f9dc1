// The demo look: one self-contained description of the light and the
// picture effects of an offscreen review camera (the demo scene and the kit
// sheet), read from JSON. Every field has a default, so `{}` is a whole
// look; the record may also be an array of the values in field order.
//
//   auto look = client::kit::demo::read_look(R"({"exposure": 0.8, "tonemapping": "aces"})");
//   if (!look) log(look.error().message());
//   Tonemap t = client::kit::demo::tonemapping(look->tonemapping);   // Tonemap::aces
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "client/post/curves.h"
#include "data/json/read.h"

namespace client::kit::demo {

using Colour = std::array<float, 3>;  // sRGB red, green, blue
using Pair = std::array<float, 2>;

// The curves of the pack's own grade: three keys a channel.
post::curves::CurvesSpec pack_curves();

struct DemoLook {
    float sun_lux = 4480;
    Colour sun_colour{1, 0.878f, 0.559f};
    float ambient = 1000;
    Colour sky{1, 1, 1};
    Colour equator{0.507f, 0.817f, 1};
    Colour ground{0.257f, 0.723f, 1};
    Colour fog{0.6985f, 0.8877f, 1};
    float fog_start = 19;  // metres
    float fog_end = 40;    // metres
    float exposure = 0.42f;  // EV
    float saturation = 1.12f;
    float contrast = 1.02f;
    float bloom = 0.12f;
    std::string tonemapping = "none";
    float point_lumens = 70000;
    float temperature = 0;
    float tint = 0;
    float hue = 0;
    float shadow_saturation = 1;
    float highlight_saturation = 1;
    float shadow_lift = 0;
    float midtone_gamma = 1;
    float highlight_gain = 1;
    Colour reflect_up{0.45f, 0.66f, 0.9f};
    Colour reflect_horizon{0.85f, 0.9f, 0.92f};
    Colour reflect_down{0.37f, 0.35f, 0.34f};
    Pair vignette{0.412f, 0.16f};  // reach and exponent factors of the grade pass
    float bloom_threshold = 1.1f;  // 0 or less: no prefilter
    float softness = 3;  // blur at infinity, pixels of a 1080-line picture; 0 or less: no depth of field
    float occlusion = 1;
    post::curves::CurvesSpec curves = pack_curves();
    float green_shift = 0;  // degrees
    Pair shadow_bias{0.02f, 1.8f};  // depth bias, normal bias
    float light_falloff = 1;

    friend bool operator==(const DemoLook&, const DemoLook&) = default;
};

inline constexpr std::size_t look_fields = 34;

// An object of any subset of the keys (unknown keys skipped, a known key
// twice refused) or an array of the values in field order, trailing ones
// left off. Numbers are any JSON number; a colour is exactly three numbers,
// a pair exactly two; `curves` reads as the grade curves do.
data::json::Read<DemoLook> read_look(const data::json::Value& v);
data::json::Read<DemoLook> read_look(std::string_view text);

// The tone-mapping operators a look may name.
enum class Tonemap { none, reinhard_rgb, reinhard, aces, agx, boring, tony, blender };

// The operator of that exact name ("reinhard_rgb", "reinhard", "aces",
// "agx", "boring", "tony", "blender"); any other text, "none" and "ACES"
// among them, is none.
Tonemap tonemapping(std::string_view name);
std::string_view tonemap_name(Tonemap t);

}  // namespace client::kit::demo
