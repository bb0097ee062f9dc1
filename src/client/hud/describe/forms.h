// The number forms of the descriptions, all on the 32-bit value: no
// decimals with ties to the even number, one decimal, an explicit sign
// ("+0" for zero), and a share as a whole percentage (x 100 in f32).
#pragma once

#include <string>

#include <fmt/format.h>

namespace client::hud::describe::forms {

inline std::string n0(float v) { return fmt::format("{:.0f}", v); }
inline std::string n1(float v) { return fmt::format("{:.1f}", v); }
inline std::string signed0(float v) { return fmt::format("{:+.0f}", v); }
inline std::string signed1(float v) { return fmt::format("{:+.1f}", v); }
// 0.25 reads 25%.
inline std::string share(float v) { return fmt::format("{:.0f}%", v * 100.0f); }

}  // namespace client::hud::describe::forms
