// The spawn portals' pure rules: the shock ring's pulse and radial
// profile, the ring texture, the glyph images cut from the rune sheet, the
// unit-wave phase and the glyph brightness. The systems in portals.h apply
// them to the entities.
//
//   auto [scale, opacity] = spawnfx::pulse(1 - flash_share, ring.delay);
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "render/color.h"
#include "render/image.h"

namespace client::battle::spawnfx {

// A colour whose luminance can be scaled: converted to linear light, its
// red, green and blue multiplied by the factor, alpha 1.
struct Scaled {
    render::Color srgb;  // the authored (sRGB) components
    render::Color with_luminance_scaled(float factor) const;
};

// One shock-ring pulse at flash time t (0 at the wave, 1 at rest):
// (scale, opacity).
std::pair<float, float> pulse(float t, float delay);

// The ring texture's opacity at radius r (1 = the texture's edge).
float shockwave(float r);

inline constexpr std::uint32_t ring_side = 128;
// 128 × 128 white texels with the shockwave profile as alpha.
render::Image ring_texture();

// The rune sheet's glyphs: three columns by two rows of square cells of
// side width / 3, row by row; a cell reaching past the pixel data is
// skipped, and a sheet narrower than 3 pixels gives none.
std::vector<render::Image> cut_glyphs(const render::Image& sheet);

// The unit-wave cycle in ticks: ceil(tick rate × interval), at least 1.
std::uint64_t wave_ticks(std::uint32_t tick_rate, float interval_s);
// The phase 0..1 of the render tick within a cycle of w ticks.
float wave_phase(double render_tick, std::uint64_t w);

inline constexpr float flash_s = 0.7f;
inline constexpr float rest_level = 0.12f;

// The brightness a glyph heads for: the flash first, then lit once the
// phase reaches its place while the next unit fits, else dim.
float glyph_target(float flash_share, bool fits, float phase, std::size_t index);
// The level after a frame, moving at most 5 per second towards the target.
float glyph_step(float level, float target, float dt);

// The ring opacity quantised to steps of 0.04.
float quantised(float opacity);

}  // namespace client::battle::spawnfx
