/*
 * Checks the ticket, which packs a match and seat into a connect token's user data, and the base64
 * text that carries a whole token. Valid values must survive the round trip and damaged ones must
 * be refused with an error naming the layer that failed. The last test follows a ticket through a
 * sealed seat token, opened again with the server's key. Helpers build the user data and tokens
 * the tests share.
 */
#include "protocol/ticket.h"

#include <gtest/gtest.h>

#include <random>

#include "core/alloc_probe.h"
#include "protocol/base64.h"
#include "protocol/game.h"

namespace protocol::ticket {
namespace {

using netcode::token::UserData;

// Bytes past the given head stay zero, so comparing whole arrays also checks that nothing is
// written after the ticket.
UserData data(std::initializer_list<int> head) {
    UserData d{};
    std::size_t i = 0;
    for (int b : head) d[i++] = std::uint8_t(b);
    return d;
}

TEST(Ticket, UserDataForm) {
    struct Case {
        std::uint64_t match;
        std::uint8_t seat;
        UserData want;
    };
    // The match is written seven bits a byte, lowest first, with the top bit set while more
    // follow. 300 is 0x2C plus 2 * 128, hence 0xAC 0x02; the largest match takes ten bytes. The
    // seat comes next.
    const Case cases[] = {
        {1, 2, data({0x01, 0x02})},
        {300, 3, data({0xAC, 0x02, 0x03})},
        {~0ull, 1, data({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01})},
        {0, 0, UserData{}},
    };
    for (const auto& c : cases) {
        auto d = Ticket::to_user_data(c.match, c.seat);
        ASSERT_TRUE(d);
        EXPECT_EQ(*d, c.want) << c.match;
        EXPECT_EQ(*Ticket::from_user_data(*d), (Ticket{c.match, c.seat}));
    }
    UserData tail = data({0x01, 0x02, 0xFF, 0x7F});
    EXPECT_EQ(*Ticket::from_user_data(tail), (Ticket{1, 2})) << "bytes after the seat are not read";

    UserData bad{};
    // Ten bytes that each promise another: the number has not ended within the ten bytes a 64-bit
    // value can need.
    for (int i = 0; i < 10; ++i) bad[i] = 0x80;
    auto e = Ticket::from_user_data(bad);
    ASSERT_FALSE(e);
    // Searching backwards from position 0 can match there alone, so this tests for a prefix.
    EXPECT_EQ(e.error().message().rfind("token user data is not a ticket: ", 0), 0u) << e.error().message();
}

// The key is random and dropped on return, so these tokens serve tests of the text form, not of
// opening the private part.
netcode::token::ConnectToken token(netcode::Address at) {
    netcode::token::Params p;
    p.create_time = 1'800'000'000;
    p.expire_time = p.create_time + 300;
    p.protocol_id = game::protocol_id;
    p.timeout_s = 30;
    p.client_id = 0x1234567890ABCDEFull;
    p.addresses = {at};
    p.user_data = *Ticket::to_user_data(7, 1);
    auto t = netcode::token::generate(p, netcode::crypto::random_key());
    EXPECT_TRUE(t);
    return *t;
}

TEST(TokenText, RoundTripsPerAddressFamily) {
    struct Case {
        netcode::Address at;
        std::size_t length;
    };
    // An IPv6 address holds 12 bytes more than an IPv4 one, and base64 turns 12 bytes into 16
    // characters: 1564 + 16 = 1580.
    const Case cases[] = {
        {netcode::Address::v4(127, 0, 0, 1, 40000), 1564},
        {netcode::Address::v6({0, 0, 0, 0, 0, 0, 0, 1}, 40000), 1580},
    };
    for (const auto& c : cases) {
        const auto t = token(c.at);
        auto text = token_to_text(t);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->size(), c.length);
        auto back = token_from_text(*text);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_EQ(*back, t);
    }
}

TEST(TokenText, Refusals) {
    const std::string text = *token_to_text(token(netcode::Address::v4(10, 0, 0, 1, 9)));
    // The padding and unused-bits cases below rely on this ending.
    ASSERT_EQ(text.back(), '=');
    auto binary = *base64::decode(text);

    // Overwrites bytes in place, keeping the length, so the fields after them stay at their
    // offsets.
    auto with = [&](std::size_t at, std::string_view bytes) {
        std::string b = binary;
        b.replace(at, bytes.size(), bytes);
        return base64::encode(b);
    };
    // The address count is four little-endian bytes at 1097, which puts the first address at 1101.
    auto count_of = [&](std::uint32_t n) {
        std::string le(4, '\0');
        for (int i = 0; i < 4; ++i) le[i] = char(n >> (8 * i));
        return with(1097, le);
    };
    std::string last_bits = text;
    {
        // The character before the padding keeps two unused bits; set one.
        const std::string_view abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        char& c = last_bits[last_bits.size() - 2];
        // A proper encoding leaves the two low bits of this index zero, so setting one picks the
        // next letter, such as B for A. The decoded bytes would be the same, yet the text must be
        // refused.
        c = abc[abc.find(c) | 1];
    }

    struct Case {
        const char* what;
        std::string text;
        const char* starts;
    };
    // The first six break the text itself. The other four are sound base64 around a bad token, so
    // the error must come from the token reader.
    const Case cases[] = {
        {"no padding", text.substr(0, text.size() - 1), "connect token text is not base64: "},
        {"a space", text.substr(0, 8) + " " + text.substr(9), "connect token text is not base64: "},
        {"a line break", text.substr(0, 8) + "\n" + text.substr(9), "connect token text is not base64: "},
        {"url-safe minus", text.substr(0, 8) + "-" + text.substr(9), "connect token text is not base64: "},
        {"url-safe underscore", text.substr(0, 8) + "_" + text.substr(9), "connect token text is not base64: "},
        {"unused bits set", last_bits, "connect token text is not base64: "},
        {"version 1.01", with(8, "NETCODE 1.01"), "connect token is malformed: "},
        {"no addresses", count_of(0), "connect token is malformed: "},
        {"33 addresses", count_of(33), "connect token is malformed: "},
        {"only an empty address", with(1101, std::string(1, '\0')), "connect token is malformed: "},
    };
    for (const auto& c : cases) {
        auto r = token_from_text(c.text);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().message().rfind(c.starts, 0), 0u) << c.what << ": " << r.error().message();
    }
    EXPECT_TRUE(token_from_text(base64::encode(binary + "extra"))) << "bytes after the keys are ignored";
    // Cuts the token at each length from empty to one byte short. The text is encoded afresh, so
    // the refusal is the token reader's.
    for (std::size_t n = 0; n < binary.size(); ++n) {
        auto r = token_from_text(base64::encode(binary.substr(0, n)));
        ASSERT_FALSE(r) << n;
        EXPECT_EQ(r.error().message().rfind("connect token is malformed: ", 0), 0u) << n;
    }
}

TEST(TokenText, HostileInput) {
    // The seed fixes the edits, but the token's key is random, so the text they are applied to
    // differs between runs.
    std::mt19937_64 rng(31);
    const std::string text = *token_to_text(token(netcode::Address::v4(10, 0, 0, 1, 9)));
    const std::string binary = *base64::decode(text);
    for (int i = 0; i < 3000; ++i) {
        std::string in = rng() % 2 ? text : base64::encode(binary);
        for (int k = 0, n = 1 + int(rng() % 6); k < n; ++k) in[rng() % in.size()] = char(rng());
        if (rng() % 3 == 0) in.resize(rng() % in.size());
        test_support::AllocProbe probe;
        (void)token_from_text(in);
        UserData d{};
        for (auto& b : d) b = std::uint8_t(rng());
        (void)Ticket::from_user_data(d);
        // Allocation may grow with the input, not with a count read out of it. A full text of 1564
        // characters allows 16,608 bytes at most.
        ASSERT_LE(probe.largest(), 8 * in.size() + 4096);
    }
}

// A seat's token is what the game server will accept for that seat: the
// game's protocol id, the times, the one address, and a private part that
// opens under the server's key to the ticket of the match and seat.
TEST(SeatTokens, OpenOnTheServerToTheirMatchAndSeat) {
    const auto key = netcode::crypto::random_key();
    const auto server = netcode::Address::v4(127, 0, 0, 1, 4100);
    auto made = seat_token({server, 77, 3, 0xfeed, 90, 7}, key);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(made->protocol_id, game::protocol_id);
    // Comparing the difference keeps the test independent of when it runs.
    EXPECT_EQ(made->expire_time - made->create_time, 90u);
    EXPECT_EQ(made->client_id, 0xfeedu);
    EXPECT_EQ(made->timeout_s, 7);
    EXPECT_EQ(made->addresses, std::vector<netcode::Address>{server});
    auto opened = netcode::token::open_private(made->private_part, made->nonce, made->expire_time, key, game::protocol_id);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(*Ticket::from_user_data(opened->user_data), (Ticket{77, 3}));
    EXPECT_EQ(opened->client_to_server_key, made->client_to_server_key);
    // Everything but the key is as in the call that succeeded, so the key alone explains the
    // refusal.
    EXPECT_FALSE(netcode::token::open_private(made->private_part, made->nonce, made->expire_time,
                                              netcode::crypto::random_key(), game::protocol_id))
        << "another server's key must not open it";
}

}  // namespace
}  // namespace protocol::ticket
