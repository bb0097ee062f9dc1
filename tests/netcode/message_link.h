// A message server and one message client on simulated time, over any
// network (in memory, 127.0.0.1, or either behind the loss filter), with
// the settings of a two-channel game connection.
#pragma once

#include <cstdint>
#include <memory>

#include "link.h"
#include "lossy.h"
#include "netcode/message/client.h"
#include "netcode/message/server.h"

namespace netcode_test {

inline constexpr std::uint8_t unreliable = 0;
inline constexpr std::uint8_t reliable = 1;

// Channel 0 unreliable and 1 reliable-ordered each way, with larger limits
// from the server than to it, and 60,000 bytes per update.
netcode::message::ConnectionConfig game_like_config();

struct MessageLink {
    MessageLink(netcode::Network& net, bool real, LossyNetwork* lossy = nullptr,
                netcode::message::ConnectionConfig config = game_like_config(), std::int32_t timeout_s = 10);

    // One update of each end with the same elapsed time, client first,
    // each flushing after its update.
    void step(double dt = 0.01);
    // Steps until `done` or `steps` have run; true when done.
    template <class Done>
    bool run(int steps, Done done, double dt = 0.01) {
        for (int i = 0; i < steps; ++i) {
            if (done()) return true;
            step(dt);
        }
        return done();
    }
    bool connect() {
        return run(2000, [&] { return client->connected() && server->is_connected(client_id); });
    }

    bool real;
    LossyNetwork* lossy;
    std::uint64_t client_id = 42;
    std::unique_ptr<netcode::message::Server> server;
    std::unique_ptr<netcode::message::Client> client;
    std::uint64_t steps = 0;
};

// A message whose bytes say which one it is: the index in the first four
// bytes, then a pattern drawn from it.
netcode::bytes::Bytes numbered(std::uint32_t index, std::size_t size);
// The index, or none when the bytes are not what numbered() made.
std::optional<std::uint32_t> number_of(const netcode::bytes::Bytes& m);

}  // namespace netcode_test
