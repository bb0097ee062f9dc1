// The graphics quality: how much the render look spends per frame. Chosen
// in the profile, overridden by the command line. The type is the
// renderer's own, so the look hands it to the stage unchanged.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "render/quality.h"

namespace client::render {

using Quality = ::render::Quality;

// The names in the profile file: "Low", "Medium", "High".
inline constexpr std::array<std::string_view, 3> quality_names{"Low", "Medium", "High"};
// The names on the command line: "low", "medium", "high".
inline constexpr std::array<std::string_view, 3> quality_options{"low", "medium", "high"};

std::string_view name(Quality q);
// The quality of a command-line name, compared exactly (case counts).
std::optional<Quality> quality_option(std::string_view text);

}  // namespace client::render
