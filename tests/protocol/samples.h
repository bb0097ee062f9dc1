// Frames made up from a seeded generator, for the delta and codec tests and
// the benchmarks: every view field takes varied values, NaN never appears (a
// NaN float is unequal to itself), and maps keep their keys ascending.
#pragma once

#include <cstdint>
#include <random>

#include "protocol/frame.h"

namespace protocol::samples {

frame::UnitView unit(std::mt19937_64& rng);
frame::StructureView structure(std::mt19937_64& rng);
frame::ProjectileView projectile(std::mt19937_64& rng);
frame::PlayerView player(std::mt19937_64& rng, std::uint8_t seat);

// A frame at `tick` with `units` units (ids chosen from 1 to 4 * units).
frame::Frame frame(std::mt19937_64& rng, std::uint64_t tick, std::size_t units);

// A later frame of the same seat: about `share` of the units changed, some
// gone, some new; structures and projectiles likewise.
frame::Frame next(std::mt19937_64& rng, const frame::Frame& f, double share);

}  // namespace protocol::samples
