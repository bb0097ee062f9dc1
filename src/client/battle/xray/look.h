#pragma once

// The colour of a unit's x-ray silhouette and how strongly it shows. The
// copy's strength follows the unit's x-ray fade, which rises while the unit
// is hidden behind an occluder and sinks after; the level travels to the
// shader as a whole-number tag, so copies of one colour share one material.
//
//     level = xray::step(level, xrayed, dt);
//     const std::uint8_t drawn = xray::level_of(level);  // 0: no copies
//     copy.tag = xray::tag_of(drawn / 32.0f);

#include <cstdint>

#include "sim/ids.h"

namespace client::battle::xray {

// sRGB, alpha 1.
struct Rgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The viewer's own units blue whichever seat the viewer holds, the other
// seats by seat modulo 4, neutral units grey.
Rgb palette(const sim::ids::Owner& owner, std::uint8_t own_seat);

// The fade level after dt seconds: up by 4 dt while hidden (0 to 1 in
// 0.25 s), else down by dt / 0.35 (1 to 0 in 0.35 s), kept in 0..1.
float step(float level, bool xrayed, float dt);

// The copy's tag: clamp(level, 0, 1) * 1000 rounded to the nearest whole
// number (0 to 1000; NaN gives 0).
std::uint32_t tag_of(float level);

// A copy is drawn only above a level of 0.001.
bool shows(float level);

// Shown levels are drawn in this many steps, so that the copies of one
// colour and step share one material instance; a step is a thirty-second
// of the silhouette's alpha, too little to see while the fade runs.
inline constexpr std::uint8_t levels = 32;

// The step a level is drawn at: 0 when it does not show, else the nearest
// of 1 to 32, never 0.
std::uint8_t level_of(float level);

}  // namespace client::battle::xray
