// The eight tips about the game that the connecting screen and the loading
// veil show, one picked by the system clock when the screen is built.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace client::screens::lobby {

struct Tip {
    std::string_view title;
    std::string_view text;
};

const std::array<Tip, 8>& tips();

// The tip of a moment given as whole seconds since the Unix epoch: the
// seconds mod 8, and the first tip for a clock before the epoch.
std::size_t tip_index(std::int64_t epoch_seconds);

// Whole seconds since the Unix epoch by the system clock (negative before it).
std::int64_t epoch_seconds();

}  // namespace client::screens::lobby
