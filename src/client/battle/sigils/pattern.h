// The sigil every power draws on the ground, derived from its name and its
// effects alone: the name's hash picks rings, runes and a spin direction,
// and each effect kind adds its figure (a star, spokes, petals), so one
// power always draws the same sigil and two powers rarely draw alike. The
// mesh tag carries a sigil's animation (charge share, mode, fade, size) in
// one 32-bit word, so that animating never rewrites the pattern.
//
//   auto [shape, detail] = sigils::pattern(power.effects, name);
//   look.tag = sigils::tag(1.0f, 1.0f, 1.0f, sigils::Mode::ready);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/model/progression/power.h"

namespace client::battle::sigils {

using Vec4f = std::array<float, 4>;

// rings, spokes, petals, twist; and points, runes, inner, spin.
struct Pattern {
    Vec4f shape{};
    Vec4f detail{};
    bool operator==(const Pattern&) const = default;
};

std::uint32_t fnv1a(std::string_view text);
// ((rotl(h ^ k, r) * 0x85EBCA6B) mod n) + b, all in 32 bits.
std::uint32_t mix(std::uint32_t h, std::uint32_t k, unsigned r, std::uint32_t n, std::uint32_t b);
// The two low bits of the negation of x.
std::uint32_t low2(std::uint32_t x);

Pattern pattern(std::span<const data::model::progression::Effect> effects, std::string_view name);

enum class Mode : std::uint8_t { ready = 0, charging = 1, coloured = 2, coloured_too = 3 };

// share bits 0-9, mode 10-11, fade 12-21, grow 22-31; each share of 0..1
// rounded to 1023 steps, a NaN packed as 0.
std::uint32_t tag(float share, float fade, float grow, Mode mode);

}  // namespace client::battle::sigils
