// A connect token as the lobby hands it over (Base64 text) and in its
// binary form: a token or an error, and a token read is written again to
// the same bytes and read back equal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "netcode/token.h"
#include "protocol/ticket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto t = protocol::ticket::token_from_text(text)) {
        auto again = protocol::ticket::token_to_text(*t);
        if (!again) std::abort();
        auto back = protocol::ticket::token_from_text(*again);
        if (!back || !(*back == *t)) std::abort();
        (void)t->describe();
    }
    const netcode::bytes::View in(data, size);
    if (auto t = netcode::token::read_binary(in)) {
        auto bytes = netcode::token::write_binary(*t);
        if (!bytes) std::abort();
        auto back = netcode::token::read_binary(*bytes);
        if (!back || !(*back == *t)) std::abort();
    }
    // The private part as a server opens it, before and after sealing.
    if (size >= netcode::token::private_plain_bytes) {
        if (auto p = netcode::token::read_private(in.subspan(0, netcode::token::private_plain_bytes))) {
            const auto plain = netcode::token::write_private(*p);
            auto back = netcode::token::read_private(plain);
            if (!back || !(*back == *p)) std::abort();
        }
    }
    return 0;
}
