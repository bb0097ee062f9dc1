// The client's connection layer as a hostile server may answer it: the
// client tries a fake server that holds the token's keys; the input is a
// stream of steps, each a header byte, a length byte and that many bytes: a
// raw datagram, a packet of any type sealed with the server's key around the
// bytes (with a sequence the header picks), or time moving on. The client
// keeps to its states, sends only its own packets and hands the
// application only payloads of 1 to 1200 bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "link.h"
#include "netcode/packet.h"

namespace {

using namespace netcode_test;
using netcode::Address;
using Bytes = std::vector<std::uint8_t>;
namespace packet = netcode::packet;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    netcode::MemoryNetwork net;
    auto fake = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    const auto t = make_token({.addresses = {fake->local_address()}, .timeout_s = 5});
    auto client = std::move(*netcode::Client::create_at(t, net, start_time));
    (void)client->update(0);
    std::vector<std::uint8_t> buf(2048);
    auto first = *fake->receive(buf);
    if (!first || first->size != packet::request_bytes) std::abort();
    const Address peer = first->from;
    const auto& s2c = t.server_to_client_key;

    std::uint64_t sequence = 0;
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::uint8_t head = data[at];
        const std::size_t n = std::min<std::size_t>(data[at + 1] * 6u, size - at - 2);
        const Bytes body(data + at + 2, data + at + 2 + n);
        at += 2 + n;
        switch (head % 4) {
            case 0: (void)fake->send_to(peer, body); break;
            case 1:
            case 2: {
                const auto type = static_cast<packet::Type>(((head >> 2) & 7) % packet::type_count);
                const std::uint64_t seq = (head & 0x40) ? (std::uint64_t{1} << 63) + sequence++ : sequence++;
                Bytes plain(body.begin(), body.begin() + std::min<std::size_t>(body.size(), 1200));
                if (type == packet::Type::Challenge && (head & 0x80))
                    plain = packet::challenge_data(sequence, packet::ChallengeToken{});
                if (type == packet::Type::KeepAlive && (head & 0x80)) plain = packet::keep_alive_data(0, 4);
                (void)fake->send_to(peer, packet::write(type, seq, plain, protocol_id, s2c));
                break;
            }
            default: (void)client->update(double(head) / 256.0); break;
        }
        // An update fails only once the connection has ended (denied, timed out, closed).
        if (!client->update(0) && !client->ended()) std::abort();
        while (auto p = client->receive())
            if (p->empty() || p->size() > packet::max_payload_bytes) std::abort();
        while (auto got = *fake->receive(buf))
            if (got->size > packet::max_packet_bytes || got->from != peer) std::abort();
        if (client->ended()) break;
    }
    return 0;
}
