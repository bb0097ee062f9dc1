// The flow image: the lie of the land as a direction per texel, along which
// the layered terrain orients its brush strokes and fringes. The direction
// runs along the contour lines of a potential made of the land's walk
// field, its height and a large-scale noise; it is stored as a doubled
// angle, so that opposite directions are one value and blurring averages
// orientations instead of cancelling them. Blue is how strong and how
// consistent the direction is.
//
//   images.add(flow::image(land));
#pragma once

#include <cstdint>

#include "client/battle/land/land.h"
#include "render/image.h"

namespace client::battle::flow {

inline constexpr std::uint32_t image_side = 1024;

// The flow potential at view point (x, z).
float field(const land::Land& land, float x, float z);

// The encoding of one blurred entry (a, b, m): RGBA bytes. A direction of
// no length reads (1, 0).
struct Texel {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Texel&) const = default;
};
Texel encode(float a, float b, float m);

// The 1024 × 1024 linear RGBA8 image over the whole land, clamped at its
// edges, with its mip chain; sampled as the control maps are. The rows are
// shared among up to `threads` threads; the result does not depend on it.
::render::Image image(const land::Land& land, unsigned threads = 4);

}  // namespace client::battle::flow
