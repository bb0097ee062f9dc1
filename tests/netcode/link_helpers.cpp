/*
 * Builds the keys, connect tokens and server settings that netcode tests share, and offers a very
 * short sleep that is taken only when asked for.
 */
#include "link.h"

#include <chrono>
#include <thread>

namespace netcode_test {

netcode::crypto::Key key_of(std::uint8_t fill) {
    netcode::crypto::Key k{};
    k.fill(fill);
    return k;
}

netcode::token::ConnectToken make_token(const TokenSpec& spec) {
    netcode::token::Params p;
    p.create_time = static_cast<std::uint64_t>(spec.now);
    p.expire_time = static_cast<std::uint64_t>(static_cast<std::int64_t>(spec.now) + spec.expire_in_s);
    // A negative expiry gives a token that is already out of date but was still created before it
    // expires: with now 1000 and expire_in_s -10 it expires at 990 and was created at 690.
    if (spec.expire_in_s < 0) p.create_time = p.expire_time - 300;
    p.protocol_id = spec.protocol;
    p.timeout_s = spec.timeout_s;
    p.client_id = spec.client_id;
    p.addresses = spec.addresses;
    p.user_data.fill(spec.user_fill);
    return *netcode::token::generate(p, key_of(spec.key_fill));
}

netcode::ServerConfig server_config(netcode::Address bind, std::uint32_t max_clients) {
    netcode::ServerConfig c;
    c.protocol_id = protocol_id;
    c.private_key = key_of(7);
    c.max_clients = max_clients;
    c.bind_address = bind;
    return c;
}

void pause_for_loopback(bool real) {
    if (real) std::this_thread::sleep_for(std::chrono::microseconds(300));
}

}  // namespace netcode_test
