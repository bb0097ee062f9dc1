// Which recorded weapon samples make one strike's swing ribbon, and the
// vertex colours that fade the ribbon toward its tail and across its width.
// Both are pure so that the weapon trails and their tests share one rule.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <vector>

#include "client/battle/blades/blades.h"

namespace client::battle::trails {

// The samples around a strike: from 0.16 s before it to 0.06 s after.
inline constexpr float window_before_s = 0.16f;
inline constexpr float window_after_s = 0.06f;

// Every sample whose time lies within the window around `strike_time`,
// oldest first; possibly none.
std::vector<blades::Sample> strike_samples(const std::deque<blades::Sample>& samples, float strike_time);

// Two linear RGBA colours per sample of a ribbon of `n` samples (oldest
// first) at strength `s`: the sample's middle point first, then its tip.
// Sample j has alpha D = 0.8 s ((j + 1) / n)^2 at the tip and 0.12 D at the
// middle, so the newest part of the swing is brightest.
std::vector<std::array<float, 4>> ribbon_colours(std::size_t n, float strength);

}  // namespace client::battle::trails
