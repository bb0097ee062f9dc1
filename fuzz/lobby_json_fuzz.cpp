// A text message from the lobby (or, for a lobby built on the protocol, from
// a client) read as an update and as a request: a value or an error, never a
// crash. A request that reads is written out, and that text must read back
// and write again to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/lobby/messages.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace lobby = protocol::lobby;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto u = lobby::read_update(text); !u) (void)u.error().message();
    auto r = lobby::read_request(text);
    if (!r) {
        (void)r.error().message();
        return 0;
    }
    const std::string once = lobby::write_request(*r);
    auto again = lobby::read_request(once);
    if (!again) fuzz::fail("a written request does not read back");
    if (lobby::write_request(*again) != once) fuzz::fail("a request read back writes other bytes");
    return 0;
}
