// Two ends of a message connection over a network the input controls: the
// input is a stream of steps that send messages of any size on an
// unreliable and a reliable ordered channel, pass, drop, repeat or reorder
// the packets in flight, and move time on (the connection layer below
// authenticates every packet, so none arrives altered; message_packet
// reads altered ones). Whatever happens,
// the reliable channel gives each end the messages the other sent, in
// order, once each and unchanged, and nothing holds more than its limit.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "netcode/message/connection.h"
#include "netcode/message/wire.h"

namespace {

namespace message = netcode::message;
using Bytes = std::vector<std::uint8_t>;

const std::vector<message::ChannelConfig> channels = {
    {0, message::ChannelKind::Unreliable, 16 * 1024, 0},
    {1, message::ChannelKind::ReliableOrdered, 64 * 1024, 0.1},
};

struct End {
    message::Connection c{channels, channels, 8'000};
    std::deque<Bytes> in_flight;  // packets written by this end
    std::deque<Bytes> sent_reliable;  // sent and not yet received by the peer
    std::uint32_t next = 0;
};

Bytes message_of(std::uint32_t n, std::size_t size) {
    Bytes b(std::max<std::size_t>(size, 4));
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(n >> (8 * (i % 4)));
    return b;
}

void write(End& e) {
    (void)e.c.write([&](netcode::bytes::View out) {
        if (out.size() > message::wire::max_packet_bytes) std::abort();
        if (e.in_flight.size() < 256) e.in_flight.emplace_back(out.begin(), out.end());
        return netcode::Status(netcode::Ok{});
    });
}

void receive(End& to, End& from) {
    while (to.c.receive(0)) {
    }
    while (auto m = to.c.receive(1)) {
        if (from.sent_reliable.empty() || *m != from.sent_reliable.front()) std::abort();
        from.sent_reliable.pop_front();
    }
    for (const auto& ch : channels)
        if (to.c.receiving_stats(ch.id)->held_receiving > ch.buffer_limit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    End ends[2];
    for (std::size_t at = 0; at + 1 < size && at < 4096; at += 2) {
        const std::uint8_t op = data[at], arg = data[at + 1];
        End& me = ends[op & 1];
        End& peer = ends[(op & 1) ^ 1];
        switch ((op >> 1) % 8) {
            case 0: {  // a message; the size from the argument, up to several fragments
                const std::size_t bytes = std::size_t(arg) * 37;
                const bool reliable = arg & 1;
                Bytes m = message_of(me.next++, bytes);
                if (me.c.send(reliable ? 1 : 0, m) && reliable) me.sent_reliable.push_back(std::move(m));
                break;
            }
            case 1: write(me); break;
            case 2:  // deliver the oldest packet in flight to the peer
                if (!me.in_flight.empty()) {
                    peer.c.read(me.in_flight.front());
                    me.in_flight.pop_front();
                }
                break;
            case 3:  // lose it
                if (!me.in_flight.empty()) me.in_flight.pop_front();
                break;
            case 4:  // deliver one further back, and keep it for a repeat
                if (!me.in_flight.empty()) peer.c.read(me.in_flight[arg % me.in_flight.size()]);
                break;
            case 5:  // deliver the newest first
                if (!me.in_flight.empty()) {
                    peer.c.read(me.in_flight.back());
                    me.in_flight.pop_back();
                }
                break;
            case 6: me.c.advance(double(arg) / 256.0); break;
            default: receive(me, peer); break;
        }
        if (me.c.failed()) return 0;  // a reliable channel over its limit ends the connection
    }
    receive(ends[0], ends[1]);
    receive(ends[1], ends[0]);
    return 0;
}
