// The sigil's fragment steps in C++, the reference that sigil.mat follows
// line by line, so that the pattern drawn on the ground can be tested
// without a GPU. uv spans the square around the disc; the tag is the
// sigil's 32-bit animation word; time is the shader clock in seconds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "client/battle/sigils/pattern.h"

namespace client::battle::sigils {

struct Look {
    Vec4f colour{1, 1, 1, 1};  // linear rgb, opacity
    Vec4f shape{};
    Vec4f detail{};
};

// Linear rgb and alpha, or nullopt where the fragment is discarded.
std::optional<Vec4f> shade(float u, float v, std::uint32_t tag, float time, const Look& look);

// The shading language's remainder, x − y × trunc(x / y).
float remainder_of(float x, float y);

}  // namespace client::battle::sigils
