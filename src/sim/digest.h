// Canonical 64-bit digests of the match state and of a tick's events, for
// comparing runs: two machines, two builds or a replay agree on a tick exactly
// when their digests do (up to the odds of a 64-bit collision).
//
// The digest is FNV-1a 64 over the state's encoding in the compact binary
// form derived from the records' field lists (core/fields_bin.h): every field
// in list order, maps in key order, lists with their length first, optionals
// with a presence byte, variants with their index, texts with their length and
// floats by their bit patterns, so -0 differs from 0 and every NaN payload is
// kept apart. A field left out of its record's list is left out of the digest
// too; the field-coverage tests catch that. A digest is not a wire format: it
// may change whenever the state records do.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sim/event.h"
#include "sim/state.h"

namespace sim::digest {

// FNV-1a 64 of raw bytes.
std::uint64_t fnv1a(std::string_view bytes);

// The digest of every field of the state, the generator's internal state
// included.
std::uint64_t of(const state::State& s);

// The digest of a tick's events, in their order.
std::uint64_t of(std::span<const event::Event> events);

}  // namespace sim::digest
