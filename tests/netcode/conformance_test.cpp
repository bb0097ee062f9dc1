// Our bytes held against the published layouts. Every expected offset and
// size below is written from the layout text, and decryption goes through
// libsodium directly, not through our code.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstring>

#include "link.h"
#include "netcode/packet.h"

namespace {

using namespace netcode_test;
using netcode::Address;
using Bytes = std::vector<std::uint8_t>;

// The 12 characters and the terminating zero make 13 bytes, and the zero counts as part of the
// version wherever 13 bytes are copied or compared.
const char version[13] = "NETCODE 1.02";

// Appends the low n bytes of v, lowest first: 0x1234 with n = 2 appends 0x34, 0x12. Higher bytes
// are dropped.
void put_le(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint64_t get_le(const std::uint8_t* p, int n) {
    std::uint64_t v = 0;
    // Each byte is widened to 64 bits before the shift, since shifting an int by 32 or more would
    // be undefined.
    for (int i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}
// Four zero bytes and then the eight sequence bytes give the 12 bytes that the IETF form of
// ChaCha20-Poly1305 takes as its nonce.
Bytes nonce_of(std::uint64_t sequence) {
    Bytes n(4, 0);
    put_le(n, sequence, 8);
    return n;
}
// The prefix is part of the authenticated data, so changing the type or the sequence length of a
// sealed packet makes its tag fail.
Bytes packet_ad(std::uint8_t prefix) {
    Bytes ad(version, version + 13);
    put_le(ad, protocol_id, 8);
    ad.push_back(prefix);
    return ad;
}
// Seals a packet of type 1..6 by hand: prefix, minimal sequence bytes, data, tag.
Bytes hand_packet(int type, std::uint64_t sequence, const Bytes& data, const netcode::crypto::Key& key) {
    // Sequence 0 still takes one byte, 1000 (0x3E8) takes two, and anything from 2^56 up takes
    // eight. Testing n < 8 first keeps the shift below 64.
    int n = 1;
    while (n < 8 && (sequence >> (8 * n))) ++n;
    // The high half of the prefix holds the number of sequence bytes and the low half the type, so
    // a payload (5) with sequence 1000 starts with 0x25.
    const auto prefix = static_cast<std::uint8_t>((n << 4) | type);
    Bytes out{prefix};
    put_le(out, sequence, n);
    Bytes sealed(data.size() + 16);
    unsigned long long len = 0;
    const auto ad = packet_ad(prefix);
    const auto nonce = nonce_of(sequence);
    crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data(), &len, data.data(), data.size(), ad.data(), ad.size(),
                                              nullptr, nonce.data(), key.data());
    out.insert(out.end(), sealed.begin(), sealed.end());
    return out;
}
// Opens a packet by hand; returns its data, or nothing when it fails.
std::optional<Bytes> hand_open(const Bytes& p, const netcode::crypto::Key& key, int* type = nullptr,
                               std::uint64_t* sequence = nullptr) {
    // The packet must hold at least 1 + n + 16 bytes, because the plaintext size is found by
    // subtracting those from its length. A 22-byte packet with two sequence bytes leaves 22 - 1 -
    // 2 - 16 = 3 bytes of data.
    const int n = p[0] >> 4;
    const std::uint64_t seq = get_le(p.data() + 1, n);
    Bytes plain(p.size() - 1 - n - 16);
    unsigned long long len = 0;
    const auto ad = packet_ad(p[0]);
    const auto nonce = nonce_of(seq);
    if (crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &len, nullptr, p.data() + 1 + n, p.size() - 1 - n,
                                                  ad.data(), ad.size(), nonce.data(), key.data()) != 0)
        return std::nullopt;
    // The outputs are written only after the tag has been verified, so a failed open leaves the
    // caller's values as they were.
    if (type) *type = p[0] & 0x0F;
    if (sequence) *sequence = seq;
    return plain;
}

TEST(Conformance, PrivateTokenLayout) {
    ASSERT_GE(sodium_init(), 0);
    const Address v4 = Address::v4(10, 1, 2, 3, 0x1234);
    // One address of each family is used because their entries differ in length, and the offsets
    // of the keys and user data depend on the sum.
    const Address v6 = Address::v6({0xfe80, 0, 0, 0, 0, 0, 0, 0xabcd}, 0x5678);
    auto t = make_token({.addresses = {v4, v6}, .client_id = 0x0102030405060708ull, .timeout_s = -1, .user_fill = 0xEE});
    Bytes ad(version, version + 13);
    put_le(ad, protocol_id, 8);
    put_le(ad, t.expire_time, 8);
    ASSERT_EQ(ad.size(), 29u);
    // The sealed part is 1024 bytes, of which the last 16 are the tag.
    Bytes plain(1008);
    unsigned long long len = 0;
    const auto key = key_of(7);
    ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &len, nullptr, t.private_part.data(), 1024,
                                                         ad.data(), ad.size(), t.nonce.data(), key.data()),
              0);
    ASSERT_EQ(len, 1008u);
    EXPECT_EQ(get_le(&plain[0], 8), 0x0102030405060708ull);  // client id at 0
    EXPECT_EQ(get_le(&plain[8], 4), 0xFFFFFFFFu);            // timeout -1 at 8
    EXPECT_EQ(get_le(&plain[12], 4), 2u);                    // address count at 12
    // A type byte, the four address bytes in reading order and the port with its low byte first: 7
    // bytes, from 16 up to 23.
    const Bytes first = {1, 10, 1, 2, 3, 0x34, 0x12};
    EXPECT_EQ(Bytes(plain.begin() + 16, plain.begin() + 23), first);
    // Each 16-bit group is also stored low byte first, so 0xfe80 becomes 0x80, 0xfe. The entry
    // takes 1 + 16 + 2 = 19 bytes and ends at 42, where the keys begin.
    const Bytes second = {2, 0x80, 0xfe, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xcd, 0xab, 0x78, 0x56};
    EXPECT_EQ(Bytes(plain.begin() + 23, plain.begin() + 42), second);
    EXPECT_EQ(std::memcmp(&plain[42], t.client_to_server_key.data(), 32), 0);
    EXPECT_EQ(std::memcmp(&plain[74], t.server_to_client_key.data(), 32), 0);
    // The two 32-byte keys end at 42 + 64 = 106. The user data fills the next 256 bytes, and the
    // rest up to 1008 must be zero padding.
    for (int i = 106; i < 106 + 256; ++i) EXPECT_EQ(plain[i], 0xEE);
    for (int i = 106 + 256; i < 1008; ++i) ASSERT_EQ(plain[i], 0) << i;
}

TEST(Conformance, RequestAndChallengeTokenLayouts) {
    const auto t = make_token({.addresses = {Address::v4(127, 0, 0, 1, 1)}});
    const auto r = netcode::packet::write_request(t);
    // 1 prefix + 13 version + 8 protocol id + 8 expiry + 24 nonce + 1024 sealed bytes = 1078. The
    // offsets below are the running sums of these.
    ASSERT_EQ(r.size(), 1078u);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(std::memcmp(&r[1], version, 13), 0);
    EXPECT_EQ(get_le(&r[14], 8), protocol_id);
    EXPECT_EQ(get_le(&r[22], 8), t.expire_time);
    EXPECT_EQ(std::memcmp(&r[30], t.nonce.data(), 24), 0);
    EXPECT_EQ(std::memcmp(&r[54], t.private_part.data(), 1024), 0);

    netcode::token::UserData user{};
    user.fill(3);
    const auto key = key_of(0x42);
    const auto token = netcode::packet::seal_challenge_token(99, user, 5, key);
    ASSERT_EQ(token.size(), 300u);
    // 8 bytes of client id, 256 of user data and 20 of zero padding make 284, and the tag brings
    // the token to 300. Unlike a packet, it is sealed without associated data.
    Bytes plain(284);
    unsigned long long len = 0;
    const auto nonce = nonce_of(5);
    ASSERT_EQ(crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &len, nullptr, token.data(), 300, nullptr, 0,
                                                        nonce.data(), key.data()),
              0);
    EXPECT_EQ(get_le(&plain[0], 8), 99u);
    for (int i = 8; i < 264; ++i) EXPECT_EQ(plain[i], 3);
    for (int i = 264; i < 284; ++i) EXPECT_EQ(plain[i], 0);
}

TEST(Conformance, PacketHeaderNonceAndPlaintextSizes) {
    namespace packet = netcode::packet;
    const auto key = key_of(0x21);
    const Bytes payload = {9, 8, 7};
    const auto p = packet::write(packet::Type::Payload, 1000, payload, protocol_id, key);
    EXPECT_EQ(p[0], 0x25);
    EXPECT_EQ(p[1], 0xE8);
    EXPECT_EQ(p[2], 0x03);
    EXPECT_EQ(p.size(), 3 + payload.size() + 16);
    EXPECT_EQ(*hand_open(p, key), payload);  // nonce 00 00 00 00 + sequence, 22 bytes of associated data
    EXPECT_EQ(packet_ad(0x25).size(), 22u);
    // A zero sequence is still written as one byte, so the prefix is 0x15 and not 0x05.
    const auto zero = packet::write(packet::Type::Payload, 0, payload, protocol_id, key);
    EXPECT_EQ(zero[0], 0x15);
    EXPECT_EQ(zero[1], 0x00);
    EXPECT_EQ(zero.size(), 2 + payload.size() + 16);
    // The largest sequence needs all eight bytes, which with type 6 gives 0x86.
    const auto top = packet::write(packet::Type::Disconnect, ~0ull, {}, protocol_id, key);
    EXPECT_EQ(top[0], 0x86);

    struct Size {
        packet::Type type;
        Bytes data;
        std::size_t plain;
    };
    packet::ChallengeToken ct{};
    // The challenge and the response both carry an 8-byte token sequence and the 300-byte token,
    // hence 308. The keep-alive carries two 4-byte numbers.
    const Size sizes[] = {
        {packet::Type::Denied, {}, 0},
        {packet::Type::Challenge, packet::challenge_data(1, ct), 308},
        {packet::Type::Response, packet::challenge_data(1, ct), 308},
        {packet::Type::KeepAlive, packet::keep_alive_data(1, 2), 8},
        {packet::Type::Disconnect, {}, 0},
    };
    for (const auto& s : sizes) {
        const auto w = packet::write(s.type, 7, s.data, protocol_id, key);
        // Sequence 7 fits in one byte, so two bytes stand before the sealed data.
        EXPECT_EQ(w.size(), 2 + s.plain + 16);
        int type = -1;
        EXPECT_EQ(hand_open(w, key, &type)->size(), s.plain);
        EXPECT_EQ(type, static_cast<int>(s.type));
    }
}

// The reverse: a client and a server written by hand in this test, from the
// layouts, talk to ours.
TEST(Conformance, HandBuiltPacketsAreAcceptedByOurServer) {
    netcode::MemoryNetwork net;
    auto server = std::move(*netcode::Server::create_at(server_config(Address::v4(127, 0, 0, 1, 0)), net, start_time));
    auto me = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    // The two directions get different keys, so a server that mixed them up would fail to open or
    // seal the packets below.
    const auto c2s = key_of(0x31), s2c = key_of(0x32);
    // The same expiry goes into the associated data and, readable, into the request. If the two
    // differed, the private part would not open.
    const std::uint64_t expire = static_cast<std::uint64_t>(start_time) + 60;

    // The private part, sealed by hand.
    Bytes priv;
    put_le(priv, 555, 8);
    put_le(priv, 10, 4);
    put_le(priv, 1, 4);
    // The server was bound with port 0, so the port to put in the token is known only now.
    const Address at = server->address();
    priv.insert(priv.end(), {1, 127, 0, 0, 1});
    put_le(priv, at.port, 2);
    priv.insert(priv.end(), c2s.begin(), c2s.end());
    priv.insert(priv.end(), s2c.begin(), s2c.end());
    priv.insert(priv.end(), 256, 0x77);
    // The fields are followed by zeros up to the fixed size, so the sealed length does not reveal
    // how many addresses there are.
    priv.resize(1008, 0);
    Bytes ad(version, version + 13);
    put_le(ad, protocol_id, 8);
    put_le(ad, expire, 8);
    Bytes nonce(24, 0x19);
    Bytes sealed(1024);
    unsigned long long len = 0;
    // Fill 7 is also the default token key in TokenSpec.
    const auto key = key_of(7);
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data(), &len, priv.data(), 1008, ad.data(), ad.size(), nullptr,
                                               nonce.data(), key.data());
    Bytes request{0};
    request.insert(request.end(), version, version + 13);
    put_le(request, protocol_id, 8);
    put_le(request, expire, 8);
    request.insert(request.end(), nonce.begin(), nonce.end());
    request.insert(request.end(), sealed.begin(), sealed.end());
    ASSERT_EQ(request.size(), 1078u);

    std::vector<std::uint8_t> buf(2048);
    // Gives one waiting datagram, or nothing if none has arrived. It does not advance the server,
    // so an update has to come before it.
    auto next = [&]() -> std::optional<Bytes> {
        auto d = me->receive(buf);
        if (!*d) return std::nullopt;
        return Bytes(buf.begin(), buf.begin() + static_cast<long>((*d)->size));
    };
    (void)me->send_to(at, request);
    (void)server->update(0.01);
    auto challenge = next();
    ASSERT_TRUE(challenge);
    int type = -1;
    std::uint64_t seq = 0;
    // Opening with s2c shows that the server took its sending key from the private part sealed
    // above.
    auto data = hand_open(*challenge, s2c, &type, &seq);
    ASSERT_TRUE(data);
    EXPECT_EQ(type, 2);
    EXPECT_GE(seq, std::uint64_t{1} << 63);  // a stranger's packets use the top half
    ASSERT_EQ(data->size(), 308u);

    (void)me->send_to(at, hand_packet(3, 0, *data, c2s));  // the response echoes the challenge
    (void)server->update(0.01);
    auto keep_alive = next();
    ASSERT_TRUE(keep_alive);
    auto ka = hand_open(*keep_alive, s2c, &type, &seq);
    ASSERT_TRUE(ka);
    EXPECT_EQ(type, 4);
    // Once connected, the client gets its own sequence, starting at 0 and apart from the one used
    // for the challenge.
    EXPECT_EQ(seq, 0u);
    EXPECT_EQ(get_le(ka->data(), 4), 0u);  // client index
    EXPECT_EQ(get_le(ka->data() + 4, 4), 4u);  // max clients
    ASSERT_TRUE(server->is_connected(555));
    EXPECT_EQ((*server->user_data(555))[0], 0x77);

    (void)me->send_to(at, hand_packet(5, 1, {4, 5, 6}, c2s));
    (void)server->update(0.01);
    // The response used sequence 0, so the payload goes on with 1 and the disconnect with 2.
    EXPECT_EQ(server->receive(555), (Bytes{4, 5, 6}));
    (void)me->send_to(at, hand_packet(6, 2, {}, c2s));
    (void)server->update(0.01);
    EXPECT_FALSE(server->is_connected(555));
}

TEST(Conformance, HandBuiltPacketsAreAcceptedByOurClient) {
    netcode::MemoryNetwork net;
    auto fake = std::move(*net.bind(Address::v4(127, 0, 0, 1, 0)));
    // The token names the plain socket as the server, so the client sends its request there.
    const auto t = make_token({.addresses = {fake->local_address()}, .client_id = 8});
    auto client = std::move(*netcode::Client::create_at(t, net, start_time));
    std::vector<std::uint8_t> buf(2048);
    auto next = [&]() -> std::optional<std::pair<Bytes, Address>> {
        // Empties the queue and keeps the newest datagram, so earlier ones do not hide the answer
        // to the latest step.
        std::optional<std::pair<Bytes, Address>> last;
        while (auto d = *fake->receive(buf)) last = {Bytes(buf.begin(), buf.begin() + static_cast<long>(d->size)), d->from};
        return last;
    };
    (void)client->update(0.01);
    auto request = next();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->first.size(), 1078u);
    const Address peer = request->second;

    Bytes challenge;
    put_le(challenge, 42, 8);
    // The 300 token bytes are filler. The client is expected to send them back unchanged under its
    // own key, not to read them.
    challenge.insert(challenge.end(), 300, 0xC4);
    (void)fake->send_to(peer, hand_packet(2, 1ull << 63, challenge, t.server_to_client_key));
    (void)client->update(0.01);
    EXPECT_EQ(client->state(), netcode::ClientState::SendingResponse);
    auto response = next();
    ASSERT_TRUE(response);
    int type = -1;
    EXPECT_EQ(hand_open(response->first, t.client_to_server_key, &type), challenge);
    EXPECT_EQ(type, 3);

    Bytes ka;
    // Index 3 of 16 differs from what a first client of a default test server would get, so the
    // values must come from this packet.
    put_le(ka, 3, 4);
    put_le(ka, 16, 4);
    (void)fake->send_to(peer, hand_packet(4, 0, ka, t.server_to_client_key));
    (void)fake->send_to(peer, hand_packet(5, 1, {1, 2}, t.server_to_client_key));
    (void)client->update(0.01);
    ASSERT_TRUE(client->connected());
    EXPECT_EQ(client->client_index(), 3u);
    EXPECT_EQ(client->max_clients(), 16u);
    // The payload was sent right behind the keep-alive, so one update has to handle both in order.
    EXPECT_EQ(client->receive(), (Bytes{1, 2}));
    (void)fake->send_to(peer, hand_packet(6, 2, {}, t.server_to_client_key));
    EXPECT_EQ(client->update(0.01).error(), "disconnected by the server");
}

}  // namespace
