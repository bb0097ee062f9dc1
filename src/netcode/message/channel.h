// The two ends of each channel kind. A sender holds what the application
// queued until it has left (unreliable) or been acknowledged (reliable); a
// receiver puts pieces together and holds whole messages until the
// application reads them. Both count the bytes they hold against the
// channel's buffer limit. The connection decides which packet carries what.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "netcode/bytes.h"
#include "netcode/message/config.h"
#include "netcode/message/wire.h"
#include "netcode/replay.h"

namespace netcode::message {

// Reliable messages a sender may have in flight past the oldest one not yet
// acknowledged, and so the span of ids a receiver accepts past the next one
// it delivers.
inline constexpr std::uint64_t reliable_window = 4096;
// Messages (whole or being put together) a receiving channel holds at most,
// so that a stream of empty messages cannot grow memory without bound.
inline constexpr std::size_t max_held_messages = 8192;
// An unreliable message whose pieces stop arriving is given up after this.
inline constexpr double reassembly_timeout_s = 1.0;

struct ChannelStats {
    std::uint64_t queued = 0;     // messages the application handed over
    std::uint64_t dropped = 0;    // unreliable messages refused at send: over the limit
    std::uint64_t pieces_sent = 0;
    std::uint64_t resent = 0;     // reliable pieces sent again
    std::uint64_t delivered = 0;  // whole messages ready for the application
    std::uint64_t refused = 0;    // pieces refused on receipt: over the limit or no room now
    std::uint64_t given_up = 0;   // unreliable messages never completed
    std::size_t held_sending = 0;
    std::size_t held_receiving = 0;
};

// A place in a sender's queue: a message and one of its pieces.
struct Cursor {
    std::size_t message = 0;
    std::uint32_t piece = 0;
};

class ReliableSender {
public:
    explicit ReliableSender(const ChannelConfig& c) : config_(c) {}

    // False when the message would put the channel over its limit.
    bool push(bytes::View data);
    // The first piece at or after `from` that is due at `now` (never sent, or
    // sent a resend time ago) and within the window; none when there is none.
    std::optional<Cursor> next_due(Cursor from, double now) const;
    wire::Entry entry(Cursor c) const;
    void sent(Cursor c, double now, ChannelStats& stats);
    static Cursor after(Cursor c) { return {c.message, c.piece + 1}; }
    void acknowledged(std::uint64_t id, std::uint32_t piece);

    std::size_t held() const { return held_; }
    std::size_t waiting() const { return messages_.size(); }

private:
    struct Piece {
        bool acked = false;
        double last_sent = -1;
    };
    struct Message {
        std::uint64_t id = 0;
        std::uint64_t offset = 0;  // bytes of the channel's stream before it
        bytes::Bytes data;
        std::vector<Piece> pieces;
        std::uint32_t unacked = 0;
    };

    const ChannelConfig config_;
    std::deque<Message> messages_;  // from the oldest not wholly acknowledged
    std::uint64_t next_id_ = 0;
    std::uint64_t next_offset_ = 0;
    std::size_t held_ = 0;
};

class UnreliableSender {
public:
    explicit UnreliableSender(const ChannelConfig& c) : config_(c) {}

    // False (and the message dropped) when it would put the channel over its
    // limit.
    bool push(bytes::View data);
    bool empty() const { return queue_.empty(); }
    // The next piece of the oldest queued message.
    wire::Entry front() const;
    // That piece left; the message leaves the queue after its last piece.
    void front_sent(ChannelStats& stats);

    std::size_t held() const { return held_; }

private:
    struct Message {
        std::uint64_t id = 0;
        bytes::Bytes data;
        std::uint32_t next_piece = 0;
    };

    const ChannelConfig config_;
    std::deque<Message> queue_;
    std::uint64_t next_id_ = 0;
    std::size_t held_ = 0;
};

// What a receiver made of one entry.
enum class Taken {
    Accepted,   // kept, or already had: the packet may be acknowledged
    Refused,    // not kept, to be sent again later: the packet must not be acknowledged
    Ignored,    // unreliable piece not kept
    Malformed,  // contradicts what the channel already holds
    TooLarge,   // announces a message over the channel's limit
};

class ReliableReceiver {
public:
    explicit ReliableReceiver(const ChannelConfig& c) : config_(c) {}

    Taken take(const wire::Entry& e, ChannelStats& stats);
    std::optional<bytes::Bytes> receive();
    std::size_t held() const { return held_; }

private:
    struct Pending {
        std::uint32_t total = 0;
        bytes::Bytes data;
        std::vector<bool> got;
        std::uint32_t missing = 0;
    };
    void deliver_ready(ChannelStats& stats);

    const ChannelConfig config_;
    std::map<std::uint64_t, Pending> pending_;  // ids from next_ on
    std::deque<bytes::Bytes> ready_;
    std::uint64_t next_ = 0;
    std::size_t held_ = 0;
};

class UnreliableReceiver {
public:
    explicit UnreliableReceiver(const ChannelConfig& c) : config_(c) {}

    Taken take(const wire::Entry& e, double now, ChannelStats& stats);
    // Gives up pieces that waited longer than the reassembly timeout.
    void expire(double now, ChannelStats& stats);
    std::optional<bytes::Bytes> receive();
    std::size_t held() const { return held_; }

private:
    struct Pending {
        std::uint32_t total = 0;
        bytes::Bytes data;
        std::vector<bool> got;
        std::uint32_t missing = 0;
        double started = 0;
    };
    void complete(std::uint64_t id, bytes::Bytes data, ChannelStats& stats);

    const ChannelConfig config_;
    std::map<std::uint64_t, Pending> pending_;
    std::deque<bytes::Bytes> ready_;
    Replay seen_;  // ids already delivered or given up for newer ones
    std::optional<std::uint64_t> newest_complete_;
    std::size_t held_ = 0;
};

}  // namespace netcode::message
