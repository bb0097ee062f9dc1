// A player's state as a client receives it.
#include "round_trip.h"
#include "sim/state/player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::round_trip(
        data, size, [](core::bin::Reader& r) { return sim::state::decode<sim::state::PlayerState>(r); },
        [](core::bin::Writer& w, const sim::state::PlayerState& v) { sim::state::encode(w, v); });
    return 0;
}
