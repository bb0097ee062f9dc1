// A message-layer packet as a peer with valid keys may send it, after
// decryption: the reader, each packet it accepts laid out again and read to
// the same entries, then the bytes taken by a connection twice (a replay)
// and the connection's answer written.
#include <cstdint>
#include <cstdlib>

#include "netcode/message/connection.h"
#include "netcode/message/wire.h"

namespace {

namespace message = netcode::message;
namespace wire = netcode::message::wire;

const std::vector<message::ChannelConfig> channels = {
    {0, message::ChannelKind::Unreliable, 64 * 1024, 0},
    {1, message::ChannelKind::ReliableOrdered, 64 * 1024, 0.2},
};

bool same(const wire::Entry& a, const wire::Entry& b) {
    return a.channel == b.channel && a.id == b.id && a.fragment == b.fragment && a.total == b.total &&
           a.index == b.index && std::equal(a.data.begin(), a.data.end(), b.data.begin(), b.data.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const netcode::bytes::View in(data, size);
    auto p = wire::read(in);
    if (p) {
        wire::PacketWriter w(wire::max_packet_bytes * 2, p->sequence, p->acks);
        for (const auto& e : p->entries)
            if (!w.add(e)) std::abort();
        auto again = wire::read(w.bytes());
        if (w.size() <= wire::max_packet_bytes) {
            if (!again || again->sequence != p->sequence || again->acks != p->acks ||
                again->entries.size() != p->entries.size())
                std::abort();
            for (std::size_t i = 0; i < p->entries.size(); ++i)
                if (!same(again->entries[i], p->entries[i])) std::abort();
        }
    }
    message::Connection c(channels, channels, 60'000);
    for (int i = 0; i < 2; ++i) {
        c.read(in);
        c.advance(0.25);
        (void)c.write([](netcode::bytes::View out) {
            if (out.size() > wire::max_packet_bytes) std::abort();
            return netcode::Status(netcode::Ok{});
        });
        for (const auto& ch : channels) {
            if (c.receiving_stats(ch.id)->held_receiving > ch.buffer_limit) std::abort();
            while (c.receive(ch.id)) {
            }
        }
    }
    return 0;
}
