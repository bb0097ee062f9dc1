// The match server's connection layer as a connected client and a stranger
// may use it. Each input starts a server on an in-memory network and
// connects one client by the real handshake; the input is then a stream of
// steps, each a header byte, a length byte and that many bytes: a raw
// datagram from the client or from a stranger, a packet of any type sealed
// with the client's key around the bytes, a stranger's connection request
// whose sealed private part holds the bytes, or time moving on. The server
// never answers a stranger with more than was sent, keeps its limits, and
// hands the application only payloads of 1 to 1200 bytes.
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

std::size_t drain(netcode::Socket& s, std::size_t largest_allowed) {
    std::vector<std::uint8_t> buf(2048);
    std::size_t n = 0;
    while (auto d = *s.receive(buf)) {
        if (d->size > largest_allowed) std::abort();
        ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    netcode::MemoryNetwork net;
    auto server = std::move(*netcode::Server::create_at(server_config(Address::v4(127, 0, 0, 1, 0)), net, start_time));
    auto me = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    auto evil = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    const auto t = make_token({.addresses = {server->address()}, .client_id = 3});
    const auto& c2s = t.client_to_server_key;

    (void)me->send_to(server->address(), packet::write_request(t));
    (void)server->update(0);
    std::vector<std::uint8_t> buf(2048);
    auto d = *me->receive(buf);
    if (!d) std::abort();
    auto reply = packet::read(std::span<std::uint8_t>(buf.data(), d->size), protocol_id, t.server_to_client_key,
                              packet::client_reads, nullptr);
    if (!reply) std::abort();
    (void)me->send_to(server->address(),
                      packet::write(packet::Type::Response, 0, packet::challenge_data(reply->token_sequence, reply->token),
                                    protocol_id, c2s));
    (void)server->update(0);
    if (!server->is_connected(3)) std::abort();
    (void)server->take_events();

    std::uint64_t sequence = 1;
    std::uint64_t stranger_id = 100;
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::uint8_t head = data[at];
        const std::size_t n = std::min<std::size_t>(data[at + 1] * 6u, size - at - 2);
        const Bytes body(data + at + 2, data + at + 2 + n);
        at += 2 + n;
        switch (head % 5) {
            case 0: (void)me->send_to(server->address(), body); break;
            case 1: {
                (void)evil->send_to(server->address(), body);
                (void)server->update(0);
                // A stranger hears at most a challenge or a denial, never more than it sent.
                drain(*evil, std::max<std::size_t>(body.size(), 1));
                break;
            }
            case 2: {
                const auto type = static_cast<packet::Type>((head >> 3) % packet::type_count);
                if (type == packet::Type::Disconnect) break;  // ends the run's one client
                const Bytes sealed = packet::write(type, (head & 0x80) ? sequence - 1 : sequence++,
                                                   Bytes(body.begin(), body.begin() + std::min<std::size_t>(body.size(), 1200)),
                                                   protocol_id, c2s);
                (void)me->send_to(server->address(), sealed);
                break;
            }
            case 3: {
                auto other = make_token({.addresses = {server->address()}, .client_id = stranger_id++});
                std::array<std::uint8_t, netcode::token::private_plain_bytes> plain{};
                std::copy_n(body.begin(), std::min(body.size(), plain.size()), plain.begin());
                std::copy(plain.begin(), plain.end(), other.private_part.begin());
                netcode::crypto::seal_x(other.private_part, netcode::token::private_associated_data(protocol_id, other.expire_time),
                                        other.nonce, key_of(7));
                (void)evil->send_to(server->address(), packet::write_request(other));
                (void)server->update(0);
                drain(*evil, packet::request_bytes);
                break;
            }
            default: (void)server->update(double(head) / 512.0); break;
        }
        if (!server->update(0)) std::abort();
        if (server->connected_clients().size() > server->max_clients() ||
            server->pending_count() > netcode::Server::max_pending)
            std::abort();
        for (std::uint64_t id : server->connected_clients())
            while (auto p = server->receive(id))
                if (p->empty() || p->size() > packet::max_payload_bytes) std::abort();
        drain(*me, packet::max_packet_bytes);
    }
    return 0;
}
