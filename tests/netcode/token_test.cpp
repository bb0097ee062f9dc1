/*
 * Checks the connect token from generation to opening: its exact byte layout, the sealing of its
 * private part, and what the readers do with damaged input. make() seals the fixed values of
 * params_with() under key_of(9), so a test that opens a private part needs that same key. The
 * numeric offsets in the tests follow one layout: 1097 bytes, a 4-byte address count, the address
 * entries, then 64 bytes of keys.
 */
#include "netcode/token.h"

#include <gtest/gtest.h>

#include <random>

#include "core/alloc_probe.h"

namespace {

using netcode::Address;
namespace token = netcode::token;

const Address v4_server = Address::v4(127, 0, 0, 1, 40000);
// The last two groups hold two different bytes each, so a swapped byte order changes the encoded
// form and shows in the layout test.
const Address v6_server = Address::v6({0x2001, 0x0db8, 0, 0, 0, 0, 0x0102, 0x0304}, 40001);

netcode::crypto::Key key_of(std::uint8_t fill) {
    netcode::crypto::Key k{};
    k.fill(fill);
    return k;
}

// Only the addresses vary between calls, so params_with({}) also gives the expected user data of a
// token made with other addresses. An empty or overlong list passes through here; generate() is
// what refuses it.
token::Params params_with(std::vector<Address> addresses) {
    token::Params p;
    p.create_time = 1'700'000'000;
    p.expire_time = 1'700'000'300;
    p.protocol_id = 0x5641524E0000000Dull;
    p.timeout_s = 30;
    p.client_id = 0x1122334455667788ull;
    p.addresses = std::move(addresses);
    // The cast keeps the low byte: index 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < p.user_data.size(); ++i) p.user_data[i] = static_cast<std::uint8_t>(i * 7);
    return p;
}

token::ConnectToken make(std::vector<Address> addresses) {
    auto t = token::generate(params_with(std::move(addresses)), key_of(9));
    EXPECT_TRUE(t.has_value());
    return *t;
}

TEST(ConnectToken, BinaryFormRoundTripsPerAddressFamily) {
    struct Case {
        Address address;
        std::size_t size;
    };
    // An IPv4 entry is 1 type byte, 4 address bytes and 2 port bytes: 1097 + 4 + 7 + 64 = 1172. An
    // IPv6 entry has 16 address bytes, 19 in all, which gives 1184.
    for (const Case& c : {Case{v4_server, 1172}, Case{v6_server, 1184}}) {
        SCOPED_TRACE(c.address.text());
        const auto t = make({c.address});
        const auto bin = token::write_binary(t);
        ASSERT_TRUE(bin.has_value());
        EXPECT_EQ(bin->size(), c.size);
        // Client id first, then the version text.
        EXPECT_EQ((*bin)[0], 0x88);
        // The version text is 13 bytes with its closing zero, at offsets 8 to 20. The explicit
        // length keeps that zero in the expected string, which would otherwise end before it.
        EXPECT_EQ(std::string(bin->begin() + 8, bin->begin() + 21), std::string("NETCODE 1.02\0", 13));
        const auto back = token::read_binary(*bin);
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(*back, t);
    }
}

TEST(ConnectToken, Ipv6IsNetworkOrderInTheBinaryFormAndLittleEndianGroupsInThePrivatePart) {
    const auto t = make({v6_server});
    const auto bin = *token::write_binary(t);
    const std::vector<std::uint8_t> network = {2,    0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0x01, 0x02, 0x03, 0x04, 0x41, 0x9c};
    // The entry starts after the count, at 1097 + 4 = 1101, and ends 19 bytes later. Port 40001 is
    // 0x9C41 and goes low byte first in both forms, as 41 9c.
    EXPECT_EQ(std::vector<std::uint8_t>(bin.begin() + 1101, bin.begin() + 1120), network);

    token::PrivateToken p;
    p.addresses = {v6_server};
    const auto plain = token::write_private(p);
    const std::vector<std::uint8_t> groups = {2,    0x01, 0x20, 0xb8, 0x0d, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0x02, 0x01, 0x04, 0x03, 0x41, 0x9c};
    // In the private part 16 bytes come before the first entry: the client id (8), the timeout (4)
    // and the address count (4). Each 16-bit group is low byte first here, so 0x2001 is 01 20.
    EXPECT_EQ(std::vector<std::uint8_t>(plain.begin() + 16, plain.begin() + 35), groups);
    EXPECT_EQ(token::read_private(plain)->addresses, std::vector<Address>{v6_server});
}

TEST(ConnectToken, PrivatePartOpensOnlyWithItsKeyProtocolAndExpireTime) {
    const auto t = make({v4_server, v6_server});
    const auto opened = token::open_private(t.private_part, t.nonce, t.expire_time, key_of(9), t.protocol_id);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(opened->client_id, t.client_id);
    EXPECT_EQ(opened->timeout_s, 30);
    EXPECT_EQ(opened->addresses, t.addresses);
    EXPECT_EQ(opened->client_to_server_key, t.client_to_server_key);
    EXPECT_EQ(opened->server_to_client_key, t.server_to_client_key);
    EXPECT_EQ(opened->user_data, params_with({}).user_data);
    EXPECT_NE(t.client_to_server_key, t.server_to_client_key);

    // Each call from here on changes one input of the call that succeeded above, so a refusal can
    // only come from that input. The expire time and protocol id are bound to the seal, and one
    // second or one bit of difference is enough.
    EXPECT_FALSE(token::open_private(t.private_part, t.nonce, t.expire_time, key_of(8), t.protocol_id));
    EXPECT_FALSE(token::open_private(t.private_part, t.nonce, t.expire_time + 1, key_of(9), t.protocol_id));
    EXPECT_FALSE(token::open_private(t.private_part, t.nonce, t.expire_time, key_of(9), t.protocol_id ^ 1));
    auto nonce = t.nonce;
    nonce[23] ^= 1;
    EXPECT_FALSE(token::open_private(t.private_part, nonce, t.expire_time, key_of(9), t.protocol_id));
}

TEST(ConnectToken, MalformedBinaryForms) {
    const auto good = *token::write_binary(make({v4_server}));
    // Keeps the 1097 bytes before the count of a good token and writes its own count, entries and
    // 64 key bytes after them. Only type 1 gets address bytes; other types are a lone type byte.
    auto with_count = [&](std::uint32_t n, std::uint8_t type) {
        auto b = std::vector<std::uint8_t>(good.begin(), good.begin() + 1097);
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        // The cap of 40 is above the 33 entries the cases ask for, so those entries are really
        // present and the refusal comes from the count, not from missing bytes.
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(n, 40); ++i) {
            b.push_back(type);
            if (type == 1) b.insert(b.end(), {127, 0, 0, 1, 0x40, 0x9c});
        }
        b.insert(b.end(), 64, 0xAB);
        return b;
    };
    auto other_version = good;
    other_version[8 + 11] = '1';  // "NETCODE 1.01"
    auto bad_type = with_count(1, 3);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"version 1.01", other_version, "the connect token is not of version 1.02"},
        {"no address", with_count(0, 1), "a connect token needs 1 to 32 server addresses, got 0"},
        {"33 addresses", with_count(33, 1), "a connect token needs 1 to 32 server addresses, got 33"},
        {"only empty entries", with_count(3, 0), "the connect token names no server address"},
        {"unknown type", bad_type, "server address 0 has unknown type 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = token::read_binary(c.bytes);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), c.error);
    }
    // 32 real addresses and empty entries among them are fine.
    const auto full = token::read_binary(with_count(32, 1));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->addresses.size(), 32u);
    // Every cut is an error, never a crash.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(token::read_binary(netcode::bytes::View(good.data(), n)).has_value()) << n;
    // Bytes after the last key are ignored.
    auto longer = good;
    longer.insert(longer.end(), 100, 0x5A);
    EXPECT_EQ(*token::read_binary(longer), *token::read_binary(good));
}

TEST(ConnectToken, WritingNeedsOneToThirtyTwoAddresses) {
    auto t = make({v4_server});
    // The list is changed after generation, so that write_binary() has to refuse it itself;
    // generate() would not have let such a token through.
    t.addresses.clear();
    EXPECT_FALSE(token::write_binary(t).has_value());
    t.addresses.assign(33, v4_server);
    EXPECT_FALSE(token::write_binary(t).has_value());
    EXPECT_FALSE(token::generate(params_with({}), key_of(1)).has_value());
    EXPECT_FALSE(token::generate(params_with(std::vector<Address>(33, v4_server)), key_of(1)).has_value());
}

TEST(ConnectToken, DescriptionShowsNoSecrets) {
    const auto t = make({v4_server, v6_server});
    // The whole text is compared, so a key or nonce added to the description fails here. The
    // client id is 0x1122334455667788 in decimal.
    EXPECT_EQ(t.describe(),
              "client 1234605616436508552, expires 1700000300, servers 127.0.0.1:40000, [2001:db8::102:304]:40001");
}

TEST(ConnectToken, RandomAndMutatedInputNeverCrashesAndAllocatesLittle) {
    // A fixed seed gives the same inputs in each run, so a failure can be repeated.
    std::mt19937_64 rng(30);
    const auto good = *token::write_binary(make({v4_server, v6_server}));
    const auto key = key_of(9);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> in;
        // One input in three is random bytes of 0 to 1399 length. The others start from a good
        // token with 1 to 8 bit flips, and half of those are also cut short.
        if (i % 3 == 0) {
            in.resize(rng() % 1400);
            for (auto& b : in) b = static_cast<std::uint8_t>(rng());
        } else {
            in = good;
            for (int f = 0, n = 1 + static_cast<int>(rng() % 8); f < n; ++f)
                in[rng() % in.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            if (i % 3 == 2) in.resize(rng() % in.size());
            // Aim some flips at the address count and types.
            if (i % 5 == 0 && in.size() > 1100) in[1097 + rng() % 4] = static_cast<std::uint8_t>(rng());
        }
        // The probe starts after the input is built, so that the input's own memory is not
        // counted.
        test_support::AllocProbe probe;
        const auto t = token::read_binary(in);
        const auto p = token::read_private(in);
        if (in.size() >= token::private_bytes)
            (void)token::open_private(netcode::bytes::View(in.data(), token::private_bytes), {}, 0, key, 0);
        // The room is 64 addresses, twice the 32 a token may hold, plus the input's size. A list
        // sized from a corrupted count would go past it.
        EXPECT_LE(probe.largest(), 64 * sizeof(Address) + in.size());
        // A flip in a key or the user data leaves the form readable, so success is allowed here,
        // but not with more than 32 addresses.
        if (t) {
            EXPECT_LE(t->addresses.size(), 32u);
        }
        if (p) {
            EXPECT_LE(p->addresses.size(), 32u);
        }
    }
}

}  // namespace
