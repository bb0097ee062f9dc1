// A match event as a client receives it.
#include "round_trip.h"
#include "sim/event.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::round_trip(
        data, size, [](core::bin::Reader& r) { return sim::event::decode<sim::event::Event>(r); },
        [](core::bin::Writer& w, const sim::event::Event& v) { sim::event::encode(w, v); });
    return 0;
}
