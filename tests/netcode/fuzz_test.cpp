// Bad packets, random and mutated, with fixed seeds: nothing crashes,
// nothing is answered, no slot or handshake appears and no large
// allocation is made for them.
#include <gtest/gtest.h>

#include <random>

#include "core/alloc_probe.h"
#include "link.h"
#include "netcode/packet.h"

namespace {

using namespace netcode_test;
using netcode::Address;
using Bytes = std::vector<std::uint8_t>;
namespace packet = netcode::packet;

// The input must not be empty, as positions are taken modulo its size. The result has flipped
// bits, a shorter length or both. Cutting leaves 0 to size - 1 bytes in the second case, and 1 to
// size in the last.
Bytes mutate(const Bytes& in, std::mt19937_64& rng) {
    Bytes out = in;
    switch (rng() % 3) {
        case 0:
            for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i)
                out[rng() % out.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 1: out.resize(rng() % out.size()); break;
        default:
            out[rng() % out.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            out.resize(1 + rng() % out.size());
            break;
    }
    return out;
}

Bytes random_bytes(std::mt19937_64& rng) {
    Bytes out(rng() % 1300);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    // A first byte below 0x90 has a high half of 0 to 8, which covers the sequence lengths a
    // packet can have. Wholly random bytes would often fail at that point already.
    if (!out.empty() && rng() % 2) out[0] = static_cast<std::uint8_t>(rng() % 0x90);  // plausible prefixes
    return out;
}

// Counts what was waiting while emptying the socket, so it serves both to clear expected traffic
// and to prove that nothing was sent.
std::size_t drain(netcode::Socket& s) {
    std::vector<std::uint8_t> buf(2048);
    std::size_t n = 0;
    while (*s.receive(buf)) ++n;
    return n;
}

TEST(Fuzz, ServerDropsBadPacketsSilently) {
    netcode::MemoryNetwork net;
    auto server = std::move(*netcode::Server::create_at(server_config(Address::v4(127, 0, 0, 1, 0)), net, start_time));
    auto me = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    // A second address that never takes part in the handshake.
    auto evil = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    const auto t = make_token({.addresses = {server->address()}, .client_id = 3});
    const auto& c2s = t.client_to_server_key;

    // A connection made by hand, capturing every packet it sends.
    std::vector<Bytes> captured;
    captured.push_back(packet::write_request(t));
    (void)me->send_to(server->address(), captured.back());
    (void)server->update(0);
    std::vector<std::uint8_t> buf(2048);
    auto d = *me->receive(buf);
    ASSERT_TRUE(d);
    auto reply = packet::read(std::span<std::uint8_t>(buf.data(), d->size), protocol_id, t.server_to_client_key,
                              packet::client_reads, nullptr);
    ASSERT_TRUE(reply.has_value());
    captured.push_back(packet::write(packet::Type::Response, 0, packet::challenge_data(reply->token_sequence, reply->token),
                                     protocol_id, c2s));
    (void)me->send_to(server->address(), captured.back());
    (void)server->update(0);
    ASSERT_TRUE(server->is_connected(3));
    captured.push_back(packet::write(packet::Type::KeepAlive, 1, packet::keep_alive_data(0, 4), protocol_id, c2s));
    captured.push_back(packet::write(packet::Type::Payload, 2, Bytes(100, 0xAA), protocol_id, c2s));
    // The request and the response were already sent during the handshake.
    for (std::size_t i = 2; i < captured.size(); ++i) (void)me->send_to(server->address(), captured[i]);
    (void)server->update(0);
    ASSERT_EQ(server->receive(3), Bytes(100, 0xAA));
    // Clears the server's regular replies, so the final count covers only the loop.
    drain(*me);
    // Never sent. It is the one packet kept for comparison that would rightly end the connection,
    // so the loop skips any equal bytes from the real client.
    const auto disconnect = packet::write(packet::Type::Disconnect, 3, {}, protocol_id, c2s);

    std::mt19937_64 rng(31);
    for (int i = 0; i < 4000; ++i) {
        const bool from_client = i % 2 == 0;
        // Even rounds send from the client and odd ones from the stranger. Rounds 0 and 1 of every
        // four are random and 2 and 3 mutated, so both senders send both kinds.
        Bytes d = i % 4 < 2 ? random_bytes(rng) : mutate(captured[rng() % captured.size()], rng);
        if (i % 50 == 0) d = captured[2 + rng() % 2];  // exact replays of protected packets
        if (!from_client && i % 7 == 0) d = captured[rng() % captured.size()];  // valid bytes, wrong sender
        if (from_client && d == disconnect) continue;
        // Started after the packet is built, so the test's own buffers are not counted.
        test_support::AllocProbe probe;
        (void)(from_client ? me : evil)->send_to(server->address(), d);
        // A step of zero keeps the clock still, so no timeout or timed resend can blur the result.
        ASSERT_TRUE(server->update(0).has_value());
        EXPECT_LE(probe.largest(), 4096u);
    }
    EXPECT_EQ(drain(*evil), 0u);
    EXPECT_EQ(drain(*me), 0u);
    EXPECT_EQ(server->pending_count(), 0u);
    EXPECT_EQ(server->connected_clients(), std::vector<std::uint64_t>{3});
    EXPECT_FALSE(server->receive(3).has_value());
    EXPECT_TRUE(server->take_events().size() == 1);  // the one connection
}

TEST(Fuzz, ClientDropsBadPacketsSilently) {
    netcode::MemoryNetwork net;
    auto fake = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    const auto t = make_token({.addresses = {fake->local_address()}, .timeout_s = -1});
    auto client = std::move(*netcode::Client::create_at(t, net, start_time));
    (void)client->update(0);
    std::vector<std::uint8_t> buf(2048);
    // The client's port is learned from its first request, which the update above sent.
    const Address peer = (*fake->receive(buf))->from;
    const auto& s2c = t.server_to_client_key;
    // Sealed with the right key, so these would be acceptable as they stand. They reach the client
    // only by way of mutate.
    const std::vector<Bytes> captured = {
        packet::write(packet::Type::Challenge, 1ull << 63, packet::challenge_data(1, packet::ChallengeToken{}),
                      protocol_id, s2c),
        packet::write(packet::Type::Denied, (1ull << 63) + 1, {}, protocol_id, s2c),
        packet::write(packet::Type::KeepAlive, 0, packet::keep_alive_data(0, 4), protocol_id, s2c),
        packet::write(packet::Type::Payload, 1, Bytes(50, 1), protocol_id, s2c),
    };
    // The fixed seed repeats the same packets on each run, so a failure can be reproduced.
    std::mt19937_64 rng(32);
    for (int i = 0; i < 4000; ++i) {
        const Bytes d = i % 2 ? random_bytes(rng) : mutate(captured[rng() % captured.size()], rng);
        test_support::AllocProbe probe;
        (void)fake->send_to(peer, d);
        ASSERT_TRUE(client->update(0).has_value());
        EXPECT_LE(probe.largest(), 4096u);
        // Checked after each packet, so a failure points to the one that moved the client on.
        ASSERT_EQ(client->state(), netcode::ClientState::SendingRequest);
    }
    // Nothing but its own requests left the client.
    while (auto got = *fake->receive(buf)) EXPECT_EQ(got->size, 1078u);
}

}  // namespace
