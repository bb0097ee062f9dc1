// A player's command as it arrives from the wire.
#include "round_trip.h"
#include "sim/command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::round_trip(
        data, size, [](core::bin::Reader& r) { return sim::command::decode<sim::command::Command>(r); },
        [](core::bin::Writer& w, const sim::command::Command& v) { sim::command::encode(w, v); });
    return 0;
}
