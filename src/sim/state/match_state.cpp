/*
 * Stores the random generator as two 64-bit words and rebuilds it from them, so a decoded match
 * continues the same random sequence.
 */
#include "sim/state/match_state.h"

namespace core::bin {

void Codec<sim::rng::Pcg32>::put(Writer& w, const sim::rng::Pcg32& v) {
    w.u64(v.state());
    w.u64(v.increment());
}

// Reads in the order put() writes; the first failed read ends decoding with its error.
Decoded<sim::rng::Pcg32> Codec<sim::rng::Pcg32>::get(Reader& r) {
    auto state = r.u64();
    if (!state) return core::unexpected(state.error());
    auto increment = r.u64();
    if (!increment) return core::unexpected(increment.error());
    return sim::rng::Pcg32(*state, *increment);
}

}  // namespace core::bin
