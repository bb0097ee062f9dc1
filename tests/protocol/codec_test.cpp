/*
 * Pins the wire form of client and server messages and checks that the decoder refuses what it
 * should. Exact bytes and settings come first, then single bad values, the size limit and text
 * that cannot be sent. server_messages() and client_messages() supply the samples for both the
 * round-trip test and the mutation test, so a message added there is covered by both.
 */
#include "protocol/codec.h"

#include <gtest/gtest.h>

#include <random>

#include "core/alloc_probe.h"
#include "core/fields_bin.h"
#include "samples.h"

namespace protocol::codec {
namespace {

using game::ClientMessage;
using game::ServerMessage;

// Takes ints so that values over 127, such as 0xAC, can be listed without a narrowing error. Zero
// bytes are kept, since each value is pushed singly.
std::string bytes(std::initializer_list<int> b) {
    std::string out;
    for (int v : b) out.push_back(char(v));
    return out;
}

TEST(Codec, MessageBytes) {
    struct Case {
        const char* what;
        Coded<std::string> got;
        std::string want;
    };
    sim::event::Event::Rejected none;
    const std::string reason = "too many invalid messages";
    // The first byte is the variant's tag. Integers are varints, low 7 bits first with the top bit
    // meaning more follows: 300 is 0xAC (44 plus the top bit), then 0x02 (2 * 128). Texts and
    // lists start with their length, as the 25 of the kick reason does.
    const Case cases[] = {
        {"ack 300", encode(ClientMessage{ClientMessage::Ack{300}}), bytes({0x01, 0xAC, 0x02})},
        {"loading 100", encode(ClientMessage{ClientMessage::Loading{100}}), bytes({0x02, 0x64})},
        {"kicked", encode(ServerMessage{ServerMessage::Kicked{reason}}), bytes({0x02, 25}) + reason},
        {"empty events", encode(ServerMessage{ServerMessage::Events{300, {}}}), bytes({0x01, 0xAC, 0x02, 0x00})},
        {"loading seats", encode(ServerMessage{ServerMessage::Loading{{{0, 40}, {2, 100}}}}),
         bytes({0x03, 0x02, 0x00, 0x28, 0x02, 0x64})},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.got) << c.what;
        EXPECT_EQ(*c.got, c.want) << c.what;
    }
    sim::command::Command order;
    auto command = encode(ClientMessage{ClientMessage::Command{1, order}});
    ASSERT_TRUE(command);
    // The order's expected bytes come from the same writer the codec's types use, so this pins
    // only what surrounds them: tag 0 and sequence 1.
    core::bin::Writer w;
    core::bin::put(w, order);
    EXPECT_EQ(*command, bytes({0x00, 0x01}) + w.bytes()) << "a command is its sequence, then the order";
}

TEST(Codec, ProtocolIdentity) {
    EXPECT_EQ(game::protocol_version, 13u);
    // The last byte of the id, 0x0D, is the 13 of the version above.
    EXPECT_EQ(game::protocol_id, 0x5641524E0000000Dull);
}

// Both ends must be handed these exact settings, so a changed constant
// shows here before it splits a server from its clients.
TEST(Codec, ConnectionSettings) {
    using netcode::message::ChannelKind;
    const auto c = game::connection_config();
    EXPECT_TRUE(netcode::message::check(c).has_value());
    EXPECT_EQ(c.bytes_per_update, 60000u);
    // The sizes are asserted first because the rows below index both entries of each list.
    ASSERT_EQ(c.server_channels.size(), 2u);
    ASSERT_EQ(c.client_channels.size(), 2u);
    struct Row {
        const netcode::message::ChannelConfig& got;
        std::uint8_t id;
        ChannelKind kind;
        std::size_t limit;
        double resend_s;
    } rows[] = {
        {c.server_channels[0], 0, ChannelKind::Unreliable, 2097152, 0},
        {c.server_channels[1], 1, ChannelKind::ReliableOrdered, 8388608, 0.2},
        {c.client_channels[0], 0, ChannelKind::Unreliable, 65536, 0},
        {c.client_channels[1], 1, ChannelKind::ReliableOrdered, 262144, 0.2},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.got.id, r.id);
        EXPECT_EQ(r.got.kind, r.kind);
        EXPECT_EQ(r.got.buffer_limit, r.limit);
        EXPECT_DOUBLE_EQ(r.got.resend_s, r.resend_s);
    }
}

TEST(Codec, Rejections) {
    struct Case {
        const char* what;
        bool failed;
    };
    // The tag argument only carries the type to decode. The result is true when reading fails,
    // whatever the error was.
    auto fails = [](auto tag, std::string in) {
        using T = typename decltype(tag)::type;
        core::bin::Reader r(in);
        return !core::bin::get<T>(r);
    };
    using frame::OrderView;
    using frame::Pos;
    using frame::StructureView;
    using frame::UnitView;
    // A valid unit view with no options: kind, owner (neutral), pos, hp, max, target tag ...
    const std::string unit_head = bytes({0x05, 0x01, 0x00, 0x00, 0x07, 0x07});
    // Each input is meant to be wrong in one place. In the u16 case, 80 80 04 is 4 * 16384 =
    // 65536, one more than a u16 holds. Message tags 4 and 3 are one past the highest tags in
    // MessageBytes.
    const Case cases[] = {
        {"structure kind 5", fails(std::type_identity<StructureView>{}, bytes({0x05, 0, 0, 0, 1, 1, 1, 1, 0, 0}))},
        {"a standing byte of 2", fails(std::type_identity<StructureView>{}, bytes({0x00, 0, 0, 0, 1, 1, 2, 1, 0, 0}))},
        {"order view 4", fails(std::type_identity<OrderView>{}, bytes({0x04, 0, 0}))},
        {"a u16 of 80 80 04", fails(std::type_identity<Pos>{}, bytes({0x80, 0x80, 0x04, 0x00}))},
        {"a target tag of 2", fails(std::type_identity<UnitView>{}, unit_head + bytes({0x02}))},
        {"server message 4", !decode<ServerMessage>(bytes({0x04, 0x00}), 4096)},
        {"client message 3", !decode<ClientMessage>(bytes({0x03, 0x00}), 4096)},
        {"nothing at all", !decode<ClientMessage>("", 4096)},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.failed) << c.what;
    // 89 00 is 9 written in two bytes where one would do. The reader accepts it, so equal values
    // can arrive as different bytes.
    EXPECT_FALSE(fails(std::type_identity<Pos>{}, bytes({0x89, 0x00, 0x01}))) << "an overlong form still decodes";
}

TEST(Codec, SizeLimit) {
    // Ack 5 followed by zeros up to exactly 4096 bytes: the limit itself is allowed. The extra "x"
    // below would be ignored as trailing, so that refusal comes from the size alone.
    std::string at_limit = bytes({0x01, 0x05});
    at_limit.resize(4096, '\0');  // trailing bytes after a value are ignored
    auto ok = decode<ClientMessage>(at_limit, 4096);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (ClientMessage{ClientMessage::Ack{5}}));

    auto over = decode<ClientMessage>(at_limit + "x", 4096);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(), "message of 4097 bytes is over the 4096 byte limit");
}

TEST(Codec, TextThatIsNotUtf8IsNeverSent) {
    game::Welcome w;
    // 0xFF occurs nowhere in valid UTF-8. The space after it also ends the hex escape, which would
    // take in a following hex digit.
    w.seats.push_back(game::SeatInfo{0, std::string("bad \xff name"), std::nullopt, false});
    auto out = encode(ServerMessage{ServerMessage::Welcome{w}});
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message(), "could not encode message: a text is not valid utf-8");
}

std::vector<ServerMessage> server_messages() {
    game::Welcome w{13, 0xFEDCBA9876543210ull, 77, 2, 20, {}};
    // The two seats cover the optional text both present and absent, the flag both ways, and a
    // name with a two-byte character.
    w.seats = {{0, "Ærin", std::string("hero_a"), false}, {1, "Bot 2", std::nullopt, true}};
    sim::event::Event died;
    died.value = sim::event::Event::Rejected{3, "seat 3 is not in the match"};
    return {
        ServerMessage{ServerMessage::Welcome{w}},
        ServerMessage{ServerMessage::Events{12, {died, died}}},
        ServerMessage{ServerMessage::Kicked{"this connect token is not for this match"}},
        ServerMessage{ServerMessage::Loading{{{0, 100}, {1, 40}}}},
    };
}

std::vector<ClientMessage> client_messages() {
    sim::command::Command c;
    // An ack of 2^40 does not fit in 32 bits, so a decoder that narrowed it would return 0 and
    // fail the comparison.
    return {ClientMessage{ClientMessage::Command{9, c}}, ClientMessage{ClientMessage::Ack{1ull << 40}},
            ClientMessage{ClientMessage::Loading{250}}};
}

// Every variant comes back equal, and every cut of its bytes is an error.
TEST(Codec, RoundTripsAndCuts) {
    // The asserts return from this lambda only, so after a failed message the next one is still
    // checked.
    auto check = [](const auto& m) {
        using T = std::remove_cvref_t<decltype(m)>;
        auto b = encode(m);
        ASSERT_TRUE(b);
        // The limit is the exact size of the message, which must still be accepted.
        auto back = decode<T>(*b, b->size());
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_EQ(*back, m);
        // The limit is far above the cut's size here, so a refusal comes from the missing bytes
        // and not from the size check.
        for (std::size_t n = 0; n < b->size(); ++n)
            EXPECT_FALSE(decode<T>(std::string_view(*b).substr(0, n), 1 << 20)) << "cut at " << n;
    };
    for (const auto& m : server_messages()) check(m);
    for (const auto& m : client_messages()) check(m);
    std::mt19937_64 rng(5);
    // This snapshot is built without a base frame; HostileBytes encodes one against a base.
    check(delta::snapshot(samples::frame(rng, 9, 20), nullptr, 4));
}

// Bytes from other machines: random input and mutations of valid messages
// give a value or an error, and no decode allocates far beyond its input.
TEST(Codec, HostileBytes) {
    std::mt19937_64 rng(99);
    std::vector<std::string> valid;
    for (const auto& m : server_messages()) valid.push_back(*encode(m));
    for (const auto& m : client_messages()) valid.push_back(*encode(m));
    const frame::Frame base = samples::frame(rng, 1, 30);
    valid.push_back(*encode(delta::snapshot(samples::next(rng, base, 0.5), &base, 1)));

    // Works on its own copy and applies one of four changes, so damage does not build up in the
    // valid samples from round to round.
    auto mutate = [&](std::string s) {
        switch (rng() % 4) {
            case 0:  // bit flips
                // The test for an empty string keeps the modulo from dividing by zero. Two flips
                // may hit the same bit and cancel out.
                for (int i = 0, n = 1 + int(rng() % 4); i < n && !s.empty(); ++i) s[rng() % s.size()] ^= char(1 << (rng() % 8));
                break;
            case 1:  // a cut
                // The + 1 lets the cut keep the whole string as well as leave nothing.
                s.resize(rng() % (s.size() + 1));
                break;
            case 2: {  // an inflated count or length: a long varint at a random place
                // Eight groups of seven set bits and a last one of four make 2^60 - 1. Where it
                // lands on a count, reserving that much memory up front would break the allocation
                // bound.
                const std::string huge = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
                s.insert(s.empty() ? 0 : rng() % s.size(), huge);
                break;
            }
            default:  // random bytes
                s.assign(rng() % 64, '\0');
                for (auto& c : s) c = char(rng());
        }
        return s;
    };
    // The fixed seed makes a failing round repeatable.
    for (int i = 0; i < 30000; ++i) {
        const std::string in = mutate(valid[rng() % valid.size()]);
        test_support::AllocProbe probe;
        (void)decode<ClientMessage>(in, 1 << 20);
        (void)decode<ServerMessage>(in, 1 << 20);
        (void)decode<delta::Snapshot>(in, 1 << 20);
        // Decoded values may take more room than their bytes, so the bound is 64 times the input
        // plus 4096: a 10-byte input may cause a single allocation of at most 4736 bytes. The
        // decode results are dropped because a value and an error are both fine.
        ASSERT_LE(probe.largest(), 64 * in.size() + 4096) << "input of " << in.size() << " bytes";
    }
}

}  // namespace
}  // namespace protocol::codec
