/*
 * Refuses settings a connection could not work with and stops at the first problem; check() tests
 * the budget, then the server's channels, then the client's, and puts the direction in front of
 * the error from check_channels().
 */
#include "netcode/message/config.h"

#include <set>

#include "netcode/message/wire.h"

namespace netcode::message {

Status check_channels(const std::vector<ChannelConfig>& channels) {
    if (channels.empty()) return core::unexpected(std::string("a direction needs at least one channel"));
    std::set<std::uint8_t> seen;
    for (const auto& c : channels) {
        const std::string name = "channel " + std::to_string(c.id);
        if (!seen.insert(c.id).second) return core::unexpected(name + " is listed twice");
        if (c.buffer_limit == 0) return core::unexpected(name + " has no room: its buffer limit is 0 bytes");
        // The negated comparison refuses NaN along with 0 and negative times.
        if (c.kind == ChannelKind::ReliableOrdered && !(c.resend_s > 0))
            return core::unexpected(name + " is reliable and needs a resend time above 0 seconds");
    }
    return Ok{};
}

Status check(const ConnectionConfig& config) {
    const std::size_t packet = wire::max_packet_bytes + wire::packet_overhead_bytes;
    // Connection::write() limits a packet to the budget left, so with less than this a full-size
    // piece could stay blocked in every update.
    if (config.bytes_per_update < packet)
        return core::unexpected("a budget of " + std::to_string(config.bytes_per_update) +
                                " bytes per update is below one full packet (" + std::to_string(packet) + " bytes)");
    if (auto s = check_channels(config.server_channels); !s) return core::unexpected("server channels: " + s.error());
    if (auto s = check_channels(config.client_channels); !s) return core::unexpected("client channels: " + s.error());
    return Ok{};
}

}  // namespace netcode::message
