// Shared set-up for the connection tests: tokens, a server and clients
// moved on together on simulated time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "netcode/client.h"
#include "netcode/server.h"

namespace netcode_test {

inline constexpr std::uint64_t protocol_id = 0x5641524E0000000Dull;
inline constexpr double start_time = 1'700'000'000.0;

netcode::crypto::Key key_of(std::uint8_t fill);

struct TokenSpec {
    std::vector<netcode::Address> addresses;
    std::uint64_t client_id = 1;
    double now = start_time;
    std::int32_t timeout_s = 5;
    std::uint64_t protocol = protocol_id;
    std::uint8_t key_fill = 7;
    std::int64_t expire_in_s = 300;
    std::uint8_t user_fill = 0;
};
netcode::token::ConnectToken make_token(const TokenSpec& spec);

netcode::ServerConfig server_config(netcode::Address bind, std::uint32_t max_clients = 4);

// Advances the server and every client by dt, `steps` times; with real
// sockets a short pause lets the loopback deliver. Stops early once `done`.
template <class Done>
void pump(netcode::Server& server, const std::vector<netcode::Client*>& clients, int steps, double dt, bool real,
          Done done);
void pause_for_loopback(bool real);

template <class Done>
void pump(netcode::Server& server, const std::vector<netcode::Client*>& clients, int steps, double dt, bool real,
          Done done) {
    for (int i = 0; i < steps && !done(); ++i) {
        for (auto* c : clients) (void)c->update(dt);
        pause_for_loopback(real);
        (void)server.update(dt);
        pause_for_loopback(real);
    }
}

}  // namespace netcode_test
