// The send budget and the buffer limits, on a pair of bare connections
// (packets handed across by the test) and through the server and client.
#include <gtest/gtest.h>

#include "core/alloc_probe.h"
#include "message_link.h"
#include "netcode/message/connection.h"

namespace {

using namespace netcode_test;
using netcode::bytes::Bytes;
using netcode::message::Connection;
namespace wire = netcode::message::wire;

// A server end and a client end with the game-like settings; what one
// writes the other reads, unless the test keeps it.
struct Pair {
    // Declared first because both connections are built from it. The channel lists are swapped
    // between the ends: what the server sends on is what the client receives on.
    netcode::message::ConnectionConfig config = game_like_config();
    Connection server{config.server_channels, config.client_channels, config.bytes_per_update};
    Connection client{config.client_channels, config.server_channels, config.bytes_per_update};

    // One update of both; returns the payloads the server wrote.
    std::vector<Bytes> step(double dt = 0.01) {
        server.advance(dt);
        client.advance(dt);
        std::vector<Bytes> down, up;
        (void)server.write([&](netcode::bytes::View p) {
            down.emplace_back(p.begin(), p.end());
            return netcode::Status(netcode::Ok{});
        });
        (void)client.write([&](netcode::bytes::View p) {
            up.emplace_back(p.begin(), p.end());
            return netcode::Status(netcode::Ok{});
        });
        // Both ends have written before either reads, so an acknowledgement for what arrives here
        // can go out in a later step at the earliest.
        for (const auto& p : down) client.read(p);
        for (const auto& p : up) server.read(p);
        return down;
    }
};

// One packet from a peer, written by hand.
Bytes packet_of(std::uint64_t sequence, const std::vector<wire::Entry>& entries) {
    wire::PacketWriter w(wire::max_packet_bytes, sequence, std::nullopt);
    for (const auto& e : entries) EXPECT_TRUE(w.add(e));
    return Bytes(w.bytes().begin(), w.bytes().end());
}

wire::Entry piece(std::uint8_t channel, std::uint64_t id, std::uint32_t total, std::uint32_t index,
                  const Bytes& data) {
    // total is the size of the whole message in bytes and index the piece's place in it. The entry
    // only views data, so the buffer has to live until the packet is written.
    return {channel, id, true, total, index, netcode::bytes::View(data)};
}

TEST(Limits, NoUpdateSendsMoreThanTheBudgetAndReliableGoesFirst) {
    Pair p;
    for (std::uint32_t i = 0; i < 64; ++i) ASSERT_TRUE(p.server.send(reliable, numbered(i, 64 * 1024)).has_value());
    for (std::uint32_t i = 0; i < 8; ++i) ASSERT_TRUE(p.server.send(unreliable, numbered(i, 16 * 1024)).has_value());
    int updates = 0, reliable_got = 0, unreliable_got = 0;
    bool unreliable_before_reliable_done = false;
    while ((reliable_got < 64 || unreliable_got < 8) && updates < 400) {
        const auto down = p.step();
        ++updates;
        std::size_t bytes = 0;
        // The budget counts a fixed overhead for each packet as well as its payload, so many small
        // packets cost more than a few full ones.
        for (const auto& d : down) bytes += d.size() + wire::packet_overhead_bytes;
        ASSERT_LE(bytes, p.config.bytes_per_update) << "update " << updates;
        EXPECT_EQ(bytes, p.server.stats().sent_this_update);
        const auto sent_reliable = p.server.sending_stats(reliable)->pieces_sent;
        // Each 64 KiB message makes 64 pieces of 1024 bytes, so 64 * 64 = 4096 pieces are all the
        // reliable data. The look is taken after the update, so the one that sends the last
        // reliable piece may still spend its remainder on unreliable ones.
        if (p.server.sending_stats(unreliable)->pieces_sent > 0 && sent_reliable < 64 * 64)
            unreliable_before_reliable_done = true;
        while (auto m = p.client.receive(reliable)) {
            EXPECT_EQ(number_of(*m), static_cast<std::uint32_t>(reliable_got));
            ++reliable_got;
        }
        while (p.client.receive(unreliable)) ++unreliable_got;
    }
    EXPECT_EQ(reliable_got, 64);
    EXPECT_EQ(unreliable_got, 8);
    EXPECT_FALSE(unreliable_before_reliable_done);
    // 4 MiB at under 60,000 bytes an update cannot take fewer than 70.
    EXPECT_GE(updates, 70);
    EXPECT_TRUE(p.server.idle());
}

TEST(Limits, BudgetHoldsOnTheWireThroughTheTransport) {
    netcode::MemoryNetwork mem;
    LossyNetwork lossy(mem, {.loss = 0.1}, 9);
    MessageLink link(lossy, false, &lossy);
    ASSERT_TRUE(link.connect());
    const auto server_address = link.server->transport().address();
    for (std::uint32_t i = 0; i < 32; ++i) {
        // The reliable messages come to 32 * 100,000 = 3,200,000 bytes, under the channel's
        // 8,388,608, so queueing them all up front does not end the connection.
        ASSERT_TRUE(link.server->send(link.client_id, reliable, numbered(i, 100'000)).has_value());
        ASSERT_TRUE(link.server->send(link.client_id, unreliable, numbered(i, 16 * 1024)).has_value());
    }
    (void)lossy.take_payload_bytes();
    // Taking the counts resets them, so each reading covers the bytes since the reading before,
    // and most ends up as the server's heaviest one.
    std::uint64_t most = 0;
    int got = 0;
    link.run(2000, [&] {
        for (const auto& [from, bytes] : lossy.take_payload_bytes())
            if (from == server_address) most = std::max(most, bytes);
        while (link.client->receive(reliable)) ++got;
        return got == 32;
    });
    EXPECT_EQ(got, 32);
    EXPECT_LE(most, 60'000u);
    EXPECT_GT(most, 50'000u);  // and the budget is used
}

TEST(Limits, UnreliableOverItsLimitIsDroppedAndCounted) {
    Pair p;
    // The client's unreliable channel holds 64 KiB.
    EXPECT_TRUE(p.client.send(unreliable, numbered(0, 30'000)).has_value());
    EXPECT_TRUE(p.client.send(unreliable, numbered(1, 30'000)).has_value());
    // 60,000 bytes are held and 30,000 more would pass 65,536, so this message is dropped, yet
    // send still reports success. The next one, 5,536 bytes, fits exactly: a channel may be filled
    // right up to its limit.
    EXPECT_TRUE(p.client.send(unreliable, numbered(2, 30'000)).has_value());
    EXPECT_TRUE(p.client.send(unreliable, numbered(3, 5'536)).has_value());
    const auto& stats = *p.client.sending_stats(unreliable);
    // A dropped message still counts as queued.
    EXPECT_EQ(stats.queued, 4u);
    EXPECT_EQ(stats.dropped, 1u);
    EXPECT_EQ(stats.held_sending, 65'536u);
    EXPECT_FALSE(p.client.failed());
    std::vector<std::uint32_t> got;
    // 65,536 bytes are more than one update's budget, so the messages need more than one step to
    // cross.
    for (int i = 0; i < 3; ++i) {
        p.step();
        while (auto m = p.server.receive(unreliable)) got.push_back(*number_of(*m));
    }
    EXPECT_EQ(got, (std::vector<std::uint32_t>{0, 1, 3}));
}

TEST(Limits, ReliableOverItsLimitEndsTheConnection) {
    // Bare: the sender holds what is unacknowledged, so a peer that never
    // acknowledges puts it over the limit as surely as a large queue.
    {
        Pair p;
        ASSERT_TRUE(p.client.send(reliable, numbered(0, 200'000)).has_value());
        (void)p.step();
        // After the step all 200,000 bytes are still held, since the server wrote before it read
        // and has acknowledged nothing. 200,000 + 62,144 is exactly 262,144, which is allowed; one
        // byte more fails.
        ASSERT_TRUE(p.client.send(reliable, numbered(1, 62'144)).has_value());
        const auto s = p.client.send(reliable, numbered(2, 1));
        ASSERT_FALSE(s.has_value());
        EXPECT_EQ(s.error(), "reliable channel 1 is over its buffer limit of 262144 bytes");
        EXPECT_TRUE(p.client.failed());
        // The failure belongs to the whole connection, so the other channel refuses messages too.
        EXPECT_FALSE(p.client.send(unreliable, numbered(3, 10)).has_value());
    }
    // Through the server: the client is disconnected with that reason and
    // the client end learns of it.
    {
        netcode::MemoryNetwork mem;
        MessageLink link(mem, false);
        ASSERT_TRUE(link.connect());
        (void)link.server->take_events();
        ASSERT_TRUE(link.server->send(link.client_id, reliable, Bytes(8'000'000, 1)).has_value());
        // 8,000,000 + 400,000 is 8,400,000, over 8,388,608. No step runs before the events are
        // taken, so the disconnection has to happen inside send itself.
        EXPECT_FALSE(link.server->send(link.client_id, reliable, Bytes(400'000, 1)).has_value());
        const auto events = link.server->take_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, netcode::ServerEvent::Kind::Disconnected);
        EXPECT_EQ(events[0].reason, "reliable channel 1 is over its buffer limit of 8388608 bytes");
        EXPECT_FALSE(link.server->is_connected(link.client_id));
        link.run(50, [] { return false; });
        EXPECT_EQ(link.client->state(), netcode::message::ClientState::Ended);
        EXPECT_EQ(link.client->end_reason(), "disconnected by the server");
    }
    // Through the client: every later update reports it.
    {
        netcode::MemoryNetwork mem;
        MessageLink link(mem, false);
        ASSERT_TRUE(link.connect());
        EXPECT_FALSE(link.client->send(reliable, Bytes(300'000, 1)).has_value());
        // send has already failed; update has to repeat the channel's error, so a caller that
        // ignored send's result still finds out.
        const auto u = link.client->update(0.01);
        ASSERT_FALSE(u.has_value());
        EXPECT_EQ(u.error(), "reliable channel 1 is over its buffer limit of 262144 bytes");
        link.run(20, [] { return false; });
        EXPECT_FALSE(link.server->is_connected(link.client_id));
    }
}

TEST(Limits, ReliableReceiverAlwaysFindsRoomForTheNextMessage) {
    // 16 KiB each way. The first message's packets are lost; the second
    // arrives, is acknowledged and waits; a third, queued after, would not
    // leave room for the first if it went out before the first is through.
    auto config = game_like_config();
    for (auto* list : {&config.server_channels, &config.client_channels}) (*list)[1].buffer_limit = 16 * 1024;
    Connection server{config.server_channels, config.client_channels, config.bytes_per_update};
    Connection client{config.client_channels, config.server_channels, config.bytes_per_update};
    ASSERT_TRUE(server.send(reliable, numbered(0, 4 * 1024)).has_value());
    ASSERT_TRUE(server.send(reliable, numbered(1, 4 * 1024)).has_value());
    std::vector<std::uint32_t> got;
    for (int step = 0; step < 40; ++step) {
        server.advance(0.05);
        client.advance(0.05);
        int packet = 0;
        (void)server.write([&](netcode::bytes::View b) {
            // A 4 KiB message is four pieces, and two pieces of 1024 bytes do not fit a 1200 byte
            // packet, so each takes a packet of its own. Unlike in Pair, packets are read as they
            // are written, so the client's acknowledgement is back within the same step.
            if (step > 0 || packet++ >= 4) client.read(b);  // the first four carry the first message
            return netcode::Status(netcode::Ok{});
        });
        (void)client.write([&](netcode::bytes::View b) {
            server.read(b);
            return netcode::Status(netcode::Ok{});
        });
        // By now the second message is acknowledged, so the sender holds 4 + 10 = 14 KiB and
        // accepts this one. The client would hold the waiting 4 KiB plus these 10 KiB, leaving 2
        // KiB for a first message that needs 4, so the sender must keep it back.
        if (step == 1) { ASSERT_TRUE(server.send(reliable, numbered(2, 10 * 1024)).has_value()); }
        while (auto m = client.receive(reliable)) got.push_back(*number_of(*m));
        EXPECT_LE(client.receiving_stats(reliable)->held_receiving, 16u * 1024);
    }
    EXPECT_EQ(got, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_FALSE(server.failed());
    EXPECT_FALSE(client.failed());
}

TEST(Limits, ReceiveLimitHoldsAgainstAPeerThatAnnouncesHugeMessages) {
    // A full piece, the size the reader expects for every piece but the last, so that the packets
    // are refused for the announced size and not as malformed.
    const Bytes share(wire::fragment_bytes, 0xAB);
    // Over the limit: refused before anything is allocated.
    {
        Pair p;
        test_support::AllocProbe probe;
        p.client.read(packet_of(0, {piece(unreliable, 0, 0xFFFF'FFFF, 0, share)}));
        EXPECT_LE(probe.largest(), 4096u);
        EXPECT_EQ(p.client.receiving_stats(unreliable)->refused, 1u);
        EXPECT_EQ(p.client.receiving_stats(unreliable)->held_receiving, 0u);
        EXPECT_FALSE(p.client.failed());
        // A reliable message cannot be skipped without breaking the order, so one that could never
        // fit, 9,000,000 bytes against 8,388,608, ends the connection where the unreliable one was
        // merely refused.
        p.client.read(packet_of(1, {piece(reliable, 0, 9'000'000, 0, share)}));
        EXPECT_LE(probe.largest(), 4096u);
        ASSERT_TRUE(p.client.failed());
        EXPECT_EQ(p.client.failure(),
                  "the peer announced a message of 9000000 bytes on reliable channel 1, over its buffer limit of "
                  "8388608 bytes");
    }
    // Within the limit, many at once: what is held never passes it.
    {
        Pair p;
        // Each piece announces 1 MiB and has index 1 in its message, so no message completes and
        // the space stays taken. Reliable ids start at 1, so that channel also waits for message 0
        // throughout.
        for (std::uint64_t id = 0; id < 40; ++id) {
            p.client.read(packet_of(id * 2, {piece(unreliable, id * 2 + 1, 1 << 20, 1, share)}));
            p.client.read(packet_of(id * 2 + 1, {piece(reliable, id + 1, 1 << 20, 1, share)}));
            EXPECT_LE(p.client.receiving_stats(unreliable)->held_receiving, 2'097'152u);
            EXPECT_LE(p.client.receiving_stats(reliable)->held_receiving, 8'388'608u);
        }
        // The announced size is what counts as held, not the bytes that came: eight messages of
        // 1,048,576 make exactly 8,388,608. The rest are refused without failing the connection,
        // because each is within the limit on its own.
        EXPECT_EQ(p.client.receiving_stats(reliable)->held_receiving, 8'388'608u);
        EXPECT_GT(p.client.receiving_stats(reliable)->refused, 0u);
        EXPECT_FALSE(p.client.failed());
    }
    // Through the server: a peer announcing more than a reliable channel
    // holds is disconnected with a reason naming the channel and the limit.
    {
        netcode::MemoryNetwork mem;
        MessageLink link(mem, false);
        ASSERT_TRUE(link.connect());
        (void)link.server->take_events();
        // Sent through the transport directly, because the client's own message layer refuses to
        // send 300,000 bytes on a channel it limits to 262,144.
        ASSERT_TRUE(link.client->transport().send(packet_of(0, {piece(reliable, 0, 300'000, 0, share)})).has_value());
        link.step();
        const auto events = link.server->take_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].reason,
                  "the peer announced a message of 300000 bytes on reliable channel 1, over its buffer limit of "
                  "262144 bytes");
    }
}

TEST(Limits, ReplayedPayloadsAreDeliveredOnce) {
    Pair p;
    ASSERT_TRUE(p.server.send(reliable, numbered(1, 100)).has_value());
    ASSERT_TRUE(p.server.send(unreliable, numbered(2, 100)).has_value());
    ASSERT_TRUE(p.server.send(unreliable, numbered(3, 3000)).has_value());
    p.server.advance(0.01);
    std::vector<Bytes> sent;
    (void)p.server.write([&](netcode::bytes::View b) {
        sent.emplace_back(b.begin(), b.end());
        return netcode::Status(netcode::Ok{});
    });
    // The whole set goes in three times, so a repeated piece must neither deliver a message again
    // nor start the 3,000 byte one, three pieces long, afresh.
    for (int round = 0; round < 3; ++round)
        for (const auto& s : sent) p.client.read(s);
    int reliable_got = 0, unreliable_got = 0;
    while (p.client.receive(reliable)) ++reliable_got;
    while (p.client.receive(unreliable)) ++unreliable_got;
    EXPECT_EQ(reliable_got, 1);
    EXPECT_EQ(unreliable_got, 2);
    EXPECT_EQ(p.client.stats().bad_packets, 0u);
}

}  // namespace

namespace {

// Each case breaks one setting in a fresh copy of a configuration that passes, so the error can
// come from that change alone.
TEST(Limits, SettingsThatCannotWorkAreRefused) {
    using netcode::message::ChannelKind;
    struct Case {
        const char* name;
        std::function<void(netcode::message::ConnectionConfig&)> change;
        const char* error;
    };
    const Case cases[] = {
        {"budget below a packet", [](auto& c) { c.bytes_per_update = 1000; },
         "a budget of 1000 bytes per update is below one full packet (1225 bytes)"},
        {"no client channels", [](auto& c) { c.client_channels.clear(); },
         "client channels: a direction needs at least one channel"},
        {"an id twice", [](auto& c) { c.server_channels[1].id = 0; }, "server channels: channel 0 is listed twice"},
        {"no room", [](auto& c) { c.client_channels[0].buffer_limit = 0; },
         "client channels: channel 0 has no room: its buffer limit is 0 bytes"},
        {"reliable without resend", [](auto& c) { c.server_channels[1].resend_s = 0; },
         "server channels: channel 1 is reliable and needs a resend time above 0 seconds"},
    };
    EXPECT_TRUE(netcode::message::check(game_like_config()).has_value());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = game_like_config();
        c.change(config);
        const auto s = netcode::message::check(config);
        ASSERT_FALSE(s.has_value());
        EXPECT_EQ(s.error(), c.error);
        netcode::MemoryNetwork mem;
        // Creating a server has to refuse the same settings as calling check directly, so a
        // working transport is made and handed over.
        auto transport = netcode::Server::create_at(server_config(netcode::Address::v4(127, 0, 0, 1, 0)), mem, start_time);
        ASSERT_TRUE(transport.has_value());
        EXPECT_FALSE(netcode::message::Server::create(std::move(*transport), config).has_value());
    }
}

}  // namespace
