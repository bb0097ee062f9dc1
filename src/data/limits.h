// Upper bounds on values that become an allocation or a loop in a match. The
// checker reports data past them, and the match refuses to build from such
// data on its own, since it does not run the checker: a data file must not be
// able to exhaust memory or stall a match.
#pragma once

#include <cstdint>

namespace data::limits {

// The terrain grid has about one cell per square metre, so a map this wide is
// four million cells, each with its flow fields: well past any map designed
// for four seats (the default is a few hundred metres).
inline constexpr float max_map_size_m = 2000.0f;
inline constexpr std::uint64_t max_grid_cells = 2000ull * 2000ull;

// Match time advances a tick at a time; at a thousand ticks a second a match
// already costs fifty times the default rate.
inline constexpr std::uint32_t max_tick_hz = 1000;

// Units or shots one rule makes at once (opening guards, a wave, a summon,
// the projectiles of one attack). Each becomes a record of the match state.
inline constexpr std::uint32_t max_spawned = 1000;

}  // namespace data::limits
