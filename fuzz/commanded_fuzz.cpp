// A seat's command as the match's command log holds it.
#include "round_trip.h"
#include "sim/command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::round_trip(
        data, size, [](core::bin::Reader& r) { return sim::command::decode<sim::command::Commanded>(r); },
        [](core::bin::Writer& w, const sim::command::Commanded& v) { sim::command::encode(w, v); });
    return 0;
}
