// The message layer's packet reader: exact layouts, the faults it refuses,
// and random decrypted payloads with fixed seeds, into the reader alone and
// into a whole connection, under the allocation probe.
#include <gtest/gtest.h>

#include <random>

#include "core/alloc_probe.h"
#include "message_link.h"
#include "netcode/message/connection.h"

namespace {

using namespace netcode_test;
using netcode::bytes::Bytes;
namespace wire = netcode::message::wire;

Bytes write(std::uint64_t sequence, std::optional<wire::Acks> acks, const std::vector<wire::Entry>& entries) {
    wire::PacketWriter w(wire::max_packet_bytes, sequence, acks);
    for (const auto& e : entries) EXPECT_TRUE(w.add(e));
    return Bytes(w.bytes().begin(), w.bytes().end());
}

TEST(Parser, LayoutAndRoundTrip) {
    const Bytes three = {7, 8, 9};
    // The last piece of a 2000 byte message: 2000 - 1024 = 976 bytes.
    const Bytes share(wire::fragment_size(2000, 1), 0x55);
    const auto bytes = write(300, wire::Acks{5, 0x80000001u},
                             {{1, 2, false, 0, 0, three}, {0, 129, true, 2000, 1, share}});
    // sequence 300 (0xAC 0x02), acks tag, newest 5, mask 0x80000001 (five
    // bytes), then channel 1, id 2, whole, 3 bytes.
    const Bytes head = {0xAC, 0x02, 0x01, 0x05, 0x81, 0x80, 0x80, 0x80, 0x08, 0x01, 0x02, 0x00, 0x03, 7, 8, 9};
    // The size is checked first because the comparison takes head.size() bytes from the packet.
    // Integers are stored seven bits to a byte, lowest first: 0xAC 0x02 is 44 + 2 * 128 = 300.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    // One byte each for channel, id, flag and length, then 3 bytes of data.
    EXPECT_EQ(wire::PacketWriter::entry_size({1, 2, false, 0, 0, three}), 7u);

    auto p = wire::read(bytes);
    ASSERT_TRUE(p.has_value()) << p.error();
    EXPECT_EQ(p->sequence, 300u);
    EXPECT_EQ(p->acks, (wire::Acks{5, 0x80000001u}));
    ASSERT_EQ(p->entries.size(), 2u);
    EXPECT_EQ(Bytes(p->entries[0].data.begin(), p->entries[0].data.end()), three);
    EXPECT_EQ(p->entries[1].id, 129u);
    EXPECT_TRUE(p->entries[1].fragment);
    EXPECT_EQ(p->entries[1].total, 2000u);
    EXPECT_EQ(p->entries[1].index, 1u);
    EXPECT_EQ(p->entries[1].data.size(), 976u);

    auto bare = wire::read(write(0, std::nullopt, {}));
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->acks.has_value());
    EXPECT_TRUE(bare->entries.empty());
}

TEST(Parser, RefusesPacketsThatContradictThemselves) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    // Packets with entries start with sequence 0, no acks, channel 1 and id 5; then comes the
    // piece flag. A whole message goes on with its length, a piece with total, index and length.
    // 0xD0 0x0F is 80 + 15 * 128 = 2000, whose piece 1 has to be 976 bytes, not 3.
    const Case cases[] = {
        {"empty", {}, "packet sequence: the input ends before the value does"},
        {"bad ack tag", {0x00, 0x02}, "packet acks: an optional tag byte is neither 0 nor 1"},
        {"sequence varint too long", Bytes(11, 0xFF), "packet sequence: a variable-length integer is longer than its width allows"},
        {"entry cut short", {0x00, 0x00, 0x01, 0x05}, "entry fragment flag: the input ends before the value does"},
        {"data longer than the packet", {0x00, 0x00, 0x01, 0x05, 0x00, 0x09, 1, 2},
         "entry data: a length or count is larger than the bytes left"},
        {"whole message over a piece", [] {
             Bytes b = {0x00, 0x00, 0x01, 0x05, 0x00, 0x81, 0x08};  // 1025 bytes
             // The length is truthful, so the check for data running past the packet lets it
             // through and the size rule alone is left to refuse it.
             b.resize(b.size() + 1025, 0);
             return b;
         }(), "entry data of 1025 bytes does not fit its header"},
        {"small message in pieces", {0x00, 0x00, 0x01, 0x05, 0x01, 0x0A, 0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "a message of 10 bytes is sent whole, not in pieces"},
        {"piece past the end", {0x00, 0x00, 0x01, 0x05, 0x01, 0xD0, 0x0F, 0x02, 0x00},
         "fragment 2 is past the end of a message of 2000 bytes"},
        {"piece of the wrong size", {0x00, 0x00, 0x01, 0x05, 0x01, 0xD0, 0x0F, 0x01, 0x03, 1, 2, 3},
         "entry data of 3 bytes does not fit its header"},
        {"over a payload", Bytes(1201, 0), "a packet of 1201 bytes is over the 1200 byte limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = wire::read(c.bytes);
        ASSERT_FALSE(p.has_value());
        EXPECT_EQ(p.error(), c.error);
    }
}

Bytes mutate(Bytes in, std::mt19937_64& rng) {
    // Guards the remainders below, which would divide by zero.
    if (in.empty()) return in;
    switch (rng() % 4) {
        case 0:
            for (int i = 0, n = 1 + static_cast<int>(rng() % 4); i < n; ++i)
                in[rng() % in.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        // Shortens only: the new length is from 0 to one less than the old.
        case 1: in.resize(rng() % in.size()); break;
        case 2: in[rng() % in.size()] = static_cast<std::uint8_t>(rng()); break;
        default:  // a large varint where a small one was
            // The four bytes are inserted rather than written over others, so everything after
            // them moves along. Where they land on the start of an integer it reads as 2^28 - 1 =
            // 268,435,455, a claim far beyond the packet.
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(rng() % in.size()), {0xFF, 0xFF, 0xFF, 0x7F});
            // Cut back so that the packet is not refused for its size before its contents are
            // looked at.
            if (in.size() > wire::max_packet_bytes) in.resize(wire::max_packet_bytes);
            break;
    }
    return in;
}

// Valid packets of every shape, for mutation.
std::vector<Bytes> seeds() {
    // last is the fifth piece of a 5000 byte message: 5000 - 4 * 1024 = 904 bytes.
    const Bytes small(40, 3), share(wire::fragment_bytes, 4), last(wire::fragment_size(5000, 4), 5);
    return {
        write(0, std::nullopt, {{0, 0, false, 0, 0, small}}),
        write(9, wire::Acks{8, 0xFFu}, {{1, 0, false, 0, 0, small}, {1, 1, false, 0, 0, small}}),
        write(10, wire::Acks{9, 0}, {{0, 3, true, 5000, 0, share}}),
        write(11, std::nullopt, {{1, 2, true, 5000, 4, last}}),
        write(12, wire::Acks{std::uint64_t{1} << 40, 0xFFFFFFFFu}, {}),
    };
}

TEST(Parser, RandomPayloadsNeitherCrashNorAllocateFromWhatTheyClaim) {
    const auto valid = seeds();
    // The connection's receiving limits bound what it may reserve for a
    // message that is really being sent; the table checks small and game
    // sized ones.
    struct Case {
        const char* name;
        std::vector<netcode::message::ChannelConfig> receiving;
        std::uint64_t seed;
    };
    using netcode::message::ChannelKind;
    const auto game = game_like_config();
    const Case cases[] = {
        {"small limits", {{0, ChannelKind::Unreliable, 16 * 1024, 0}, {1, ChannelKind::ReliableOrdered, 16 * 1024, 0.2}},
         101},
        {"the client's limits", game.server_channels, 102},
        {"the server's limits", game.client_channels, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t limit = 0;
        for (const auto& ch : c.receiving) limit = std::max(limit, ch.buffer_limit);
        std::mt19937_64 rng(c.seed);
        // The sending channels are the same in all cases; only the receiving limits under test
        // differ.
        auto connection = std::make_unique<netcode::message::Connection>(game.client_channels, c.receiving, 60'000);
        int accepted = 0, failures = 0;
        for (int i = 0; i < 20'000; ++i) {
            Bytes in;
            // Every third input is pure noise of 0 to 1200 bytes; the others are valid packets
            // changed a little, which keep enough structure to reach the connection.
            if (i % 3 == 0) {
                in.resize(rng() % (wire::max_packet_bytes + 1));
                for (auto& b : in) b = static_cast<std::uint8_t>(rng());
            } else {
                in = mutate(valid[rng() % valid.size()], rng);
            }
            {
                // In a block of its own so that this probe is gone before the next begins and sees
                // the reader alone.
                test_support::AllocProbe probe;
                auto p = wire::read(in);
                if (p) ++accepted;
                // The reader's largest allocation may grow with the bytes that came but not with
                // sizes written in them: 100 bytes in allow 64 * 100 + 4096 = 10,496.
                EXPECT_LE(probe.largest(), 64 * in.size() + 4096);
            }
            test_support::AllocProbe probe;
            connection->read(in);
            connection->advance(0.3);
            (void)connection->write([](netcode::bytes::View) { return netcode::Status(netcode::Ok{}); });
            EXPECT_LE(probe.largest(), limit + 4096);
            for (const auto& ch : c.receiving) {
                EXPECT_LE(connection->receiving_stats(ch.id)->held_receiving, ch.buffer_limit);
                // Completed messages are taken out so that they do not fill the channel and leave
                // later inputs merely refused.
                while (connection->receive(ch.id)) {
                }
            }
            // An input can announce a reliable message over the limit, which ends the connection
            // for good; a new one keeps the remaining inputs testing something.
            if (connection->failed()) {
                ++failures;
                connection = std::make_unique<netcode::message::Connection>(game.client_channels, c.receiving, 60'000);
            }
        }
        // Mutations keep enough packets readable to reach past the reader.
        EXPECT_GT(accepted, 2'000);
    }
}

}  // namespace
