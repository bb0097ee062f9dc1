// One end of a message connection, apart from any transport: it takes the
// payloads that arrived, and writes the payloads that are due, within the
// per-update budget, to whatever sends them. Time moves only by advance().
//
// Acknowledgement is per packet: each packet names the newest packet
// received and a mask of the 32 before it, and the sender remembers which
// pieces each of its packets carried. When a burst brings more packets than
// one mask covers, the next update sends as many acknowledging packets as it
// takes. A reliable piece the receiver had no room for leaves its packet
// unacknowledged, so the sender tries again after the resend time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "netcode/bytes.h"
#include "netcode/message/channel.h"
#include "netcode/message/config.h"
#include "netcode/socket.h"

namespace netcode::message {

struct ConnectionStats {
    std::uint64_t packets_sent = 0;
    std::uint64_t packets_received = 0;
    std::uint64_t bad_packets = 0;  // refused whole: unreadable, or naming a channel or piece that cannot be
    std::string last_bad;           // why the latest one was refused
    std::size_t sent_this_update = 0;  // bytes, the connection layer's overhead included
};

class Connection {
public:
    // Packets remembered for their acknowledgements, and packets received
    // remembered for the masks.
    static constexpr std::size_t history = 1024;

    Connection(const std::vector<ChannelConfig>& sending, const std::vector<ChannelConfig>& receiving,
               std::size_t bytes_per_update);

    // Moves time on and opens the next update's budget.
    void advance(double elapsed_s);

    // Queues a message. An unknown channel or an ended connection is an
    // error. An unreliable message that would put its channel over the
    // limit is dropped and counted; a reliable one ends the connection.
    Status send(std::uint8_t channel, bytes::View data);
    // The next whole message of a channel: in order on reliable channels.
    std::optional<bytes::Bytes> receive(std::uint8_t channel);

    // One payload that arrived from the peer.
    void read(bytes::View payload);
    // Hands every packet that is due and fits in what is left of this
    // update's budget to `emit`, reliable pieces first; stops at its first
    // error and returns it.
    Status write(const std::function<Status(bytes::View)>& emit);

    // Ended by a reliable channel over its limit, or by a peer announcing a
    // reliable message over it; the reason names the channel and the limit.
    bool failed() const { return failure_.has_value(); }
    const std::string& failure() const { return *failure_; }

    const ChannelStats* sending_stats(std::uint8_t channel) const;
    const ChannelStats* receiving_stats(std::uint8_t channel) const;
    const ConnectionStats& stats() const { return stats_; }
    double time() const { return time_; }
    // Nothing is queued or waits for an acknowledgement.
    bool idle() const;

private:
    struct Sending {
        ChannelConfig config;
        std::variant<ReliableSender, UnreliableSender> end;
        ChannelStats stats;
    };
    struct Receiving {
        ChannelConfig config;
        std::variant<ReliableReceiver, UnreliableReceiver> end;
        ChannelStats stats;
    };
    struct Ref {
        std::uint8_t channel = 0;  // index into sending_
        std::uint64_t id = 0;
        std::uint32_t piece = 0;
    };
    struct SentPacket {
        std::uint64_t sequence = 0;
        bool live = false;
        std::vector<Ref> refs;
    };

    Sending* sending(std::uint8_t id);
    Receiving* receiving(std::uint8_t id);
    void fail(std::string reason);
    void bad(std::string reason);
    void on_ack(std::uint64_t sequence);
    void remember_received(std::uint64_t sequence);
    bool was_received(std::uint64_t sequence) const;
    std::optional<wire::Acks> next_acks();

    std::vector<Sending> sending_;
    std::vector<Receiving> receiving_;
    std::size_t bytes_per_update_;
    std::size_t budget_left_;
    double time_ = 0;
    std::optional<std::string> failure_;

    std::uint64_t next_sequence_ = 0;
    std::vector<SentPacket> sent_;
    std::array<std::uint64_t, history> received_{};
    std::optional<std::uint64_t> newest_received_;
    std::vector<std::uint64_t> unacknowledged_;  // received packets not yet named in an acknowledgement
    ConnectionStats stats_;
};

}  // namespace netcode::message
