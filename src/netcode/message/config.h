// The settings of the message layer: the channels of each direction and the
// bytes a connection may send per update. The layer knows nothing of what
// the messages mean; the application hands it these values, and both ends
// of a connection must be given the same ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "netcode/socket.h"

namespace netcode::message {

enum class ChannelKind : std::uint8_t {
    // At most once, possibly out of order; a message too large for one
    // packet arrives whole or not at all.
    Unreliable,
    // Exactly once and in order; whatever is not acknowledged within the
    // channel's resend time is sent again.
    ReliableOrdered,
};

struct ChannelConfig {
    std::uint8_t id = 0;
    ChannelKind kind = ChannelKind::Unreliable;
    // The most bytes of messages the layer holds for this channel at either
    // end: queued or unacknowledged on the sending side, being put together
    // or waiting to be read on the receiving side.
    std::size_t buffer_limit = 0;
    double resend_s = 0;  // reliable channels only
};

struct ConnectionConfig {
    // Bytes that may leave per update, the connection layer's overhead of
    // each packet included.
    std::size_t bytes_per_update = 0;
    // What the server sends (and the client receives), then the other way.
    std::vector<ChannelConfig> server_channels;
    std::vector<ChannelConfig> client_channels;
};

// Checks one direction's channels: at least one, distinct ids, a limit
// above zero, and a resend time above zero on the reliable ones.
Status check_channels(const std::vector<ChannelConfig>& channels);
// Both directions, and a budget that holds at least one full packet.
Status check(const ConnectionConfig& config);

}  // namespace netcode::message
