/*
 * Builds and opens the connection layer's datagrams. write() puts the prefix and a shortened
 * sequence in front of the data and seals only the data; read() checks that header, the replay
 * window and the seal in turn before it decodes any field. Both sides derive the nonce and the
 * associated data from the header, so a packet whose header was altered does not decrypt. Requests
 * have a fixed, unsealed layout of their own, and challenge tokens are sealed a second time under
 * a separate key.
 */
#include "netcode/packet.h"

#include <algorithm>

namespace netcode::packet {

namespace {

bytes::View version_view() {
    return bytes::View(reinterpret_cast<const std::uint8_t*>(token::version.data()), token::version_bytes);
}

// The exact size of a type's decrypted data; payloads are checked apart.
std::size_t data_size(Type t) {
    switch (t) {
        case Type::Challenge:
        case Type::Response: return challenge_data_bytes;
        case Type::KeepAlive: return keep_alive_data_bytes;
        // Denied and Disconnect carry no data, so anything but the bare tag is refused in read().
        default: return 0;
    }
}

// These types belong to an existing connection, which owns a replay window. Denied, challenge and
// response can arrive before there is one.
bool replay_protected(Type t) {
    return t == Type::KeepAlive || t == Type::Payload || t == Type::Disconnect;
}

}  // namespace

int sequence_bytes(std::uint64_t sequence) {
    // 255 needs one byte and 256 two. Stopping at 8 keeps the shift below 64 bits, where it would
    // be undefined.
    int n = 1;
    while (n < 8 && (sequence >> (8 * n)) != 0) ++n;
    return n;
}

std::uint8_t prefix_byte(Type type, std::uint64_t sequence) {
    // A KeepAlive (4) with sequence 300 needs two sequence bytes, so its prefix is 0x24.
    return static_cast<std::uint8_t>((sequence_bytes(sequence) << 4) | static_cast<int>(type));
}

std::array<std::uint8_t, associated_data_bytes> associated_data(std::uint64_t protocol_id, std::uint8_t prefix) {
    std::array<std::uint8_t, associated_data_bytes> ad{};
    std::copy_n(token::version.begin(), token::version_bytes, ad.begin());
    for (int i = 0; i < 8; ++i) ad[token::version_bytes + i] = static_cast<std::uint8_t>(protocol_id >> (8 * i));
    ad[associated_data_bytes - 1] = prefix;
    return ad;
}

bytes::Bytes write_request(const token::ConnectToken& t) {
    bytes::Bytes out;
    out.reserve(request_bytes);
    bytes::Writer w(out);
    // The zero byte marks a request: a sealed packet's prefix is at least 0x10, since its sequence
    // takes at least one byte.
    w.u8(0);
    w.raw(version_view());
    w.u64(t.protocol_id);
    w.u64(t.expire_time);
    w.raw(t.nonce);
    w.raw(t.private_part);
    return out;
}

core::Result<Request, Drop> read_request(bytes::View in) {
    // The exact size is settled first, so the reads below stay within the input.
    if (in.size() != request_bytes) return core::unexpected(Drop::NotARequest);
    bytes::Reader r(in);
    r.u8();
    const auto v = r.view(token::version_bytes);
    const auto expected = version_view();
    if (!std::equal(v.begin(), v.end(), expected.begin(), expected.end())) return core::unexpected(Drop::NotARequest);
    Request q;
    q.protocol_id = r.u64();
    q.expire_time = r.u64();
    r.raw(q.nonce);
    r.raw(q.private_part);
    return q;
}

bytes::Bytes challenge_data(std::uint64_t token_sequence, const ChallengeToken& token) {
    bytes::Bytes out;
    out.reserve(challenge_data_bytes);
    bytes::Writer w(out);
    w.u64(token_sequence);
    w.raw(token);
    return out;
}

bytes::Bytes keep_alive_data(std::uint32_t client_index, std::uint32_t max_clients) {
    bytes::Bytes out;
    bytes::Writer w(out);
    w.u32(client_index);
    w.u32(max_clients);
    return out;
}

bytes::Bytes write(Type type, std::uint64_t sequence, bytes::View data, std::uint64_t protocol_id,
                   const crypto::Key& key) {
    const int n = sequence_bytes(sequence);
    const std::uint8_t prefix = prefix_byte(type, sequence);
    bytes::Bytes out;
    out.reserve(1 + n + data.size() + crypto::tag_bytes);
    out.push_back(prefix);
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(sequence >> (8 * i)));
    // Sealing starts here. The prefix and sequence stay readable, because the receiver needs them
    // to rebuild the nonce and associated data.
    const std::size_t body = out.size();
    out.insert(out.end(), data.begin(), data.end());
    // Makes room for the tag behind the data; the span given to seal_ietf() covers both.
    out.resize(out.size() + crypto::tag_bytes);
    const auto ad = associated_data(protocol_id, prefix);
    crypto::seal_ietf(std::span<std::uint8_t>(out).subspan(body), ad, sequence, key);
    return out;
}

core::Result<Packet, Drop> read(std::span<std::uint8_t> in, std::uint64_t protocol_id, const crypto::Key& key,
                                TypeMask accepted, Replay* replay) {
    // The least possible packet: a prefix byte, one sequence byte and the 16-byte tag.
    if (in.size() < 18) return core::unexpected(Drop::TooSmall);
    const std::uint8_t prefix = in[0];
    const int type_bits = prefix & 0x0F;
    if (type_bits >= type_count) return core::unexpected(Drop::BadType);
    const auto type = static_cast<Type>(type_bits);
    // Requests are refused here even when the mask has their bit, as they are not sealed and go
    // through read_request().
    if (type == Type::Request || !(accepted & bit(type))) return core::unexpected(Drop::TypeNotAccepted);
    const std::size_t n = prefix >> 4;
    if (n < 1 || n > 8) return core::unexpected(Drop::BadSequenceBytes);
    // The first size check allowed for one sequence byte only; with eight, at least 25 bytes are
    // needed. It also keeps the size subtraction below from wrapping.
    if (in.size() < 1 + n + crypto::tag_bytes) return core::unexpected(Drop::TooShortForSequence);
    std::uint64_t sequence = 0;
    for (std::size_t i = 0; i < n; ++i) sequence |= std::uint64_t{in[1 + i]} << (8 * i);

    const bool protect = replay_protected(type);
    if (protect) {
        // Where no connection exists there is no window and no such packet.
        if (!replay) return core::unexpected(Drop::TypeNotAccepted);
        // Refusing a repeat here saves the cost of decrypting it.
        if (replay->already_received(sequence)) return core::unexpected(Drop::AlreadyReceived);
    }
    const auto ad = associated_data(protocol_id, prefix);
    auto sealed = in.subspan(1 + n);
    if (!crypto::open_ietf(sealed, ad, sequence, key)) return core::unexpected(Drop::DoesNotDecrypt);
    // The window moves only for authentic packets. Otherwise a forged high sequence would make the
    // real ones that follow look too old.
    if (protect) replay->advance(sequence);

    const std::size_t size = sealed.size() - crypto::tag_bytes;
    if (type == Type::Payload) {
        if (size < 1 || size > max_payload_bytes) return core::unexpected(Drop::BadDataSize);
    } else if (size != data_size(type)) {
        return core::unexpected(Drop::BadDataSize);
    }

    Packet p;
    p.type = type;
    p.sequence = sequence;
    // The size was matched to the type above, so each field read below is present.
    bytes::Reader r(bytes::View(sealed.data(), size));
    switch (type) {
        case Type::Challenge:
        case Type::Response:
            p.token_sequence = r.u64();
            r.raw(p.token);
            break;
        case Type::KeepAlive:
            p.client_index = r.u32();
            p.max_clients = r.u32();
            break;
        // A view into the caller's buffer, valid only until that buffer is used again.
        case Type::Payload: p.payload = bytes::View(sealed.data(), size); break;
        default: break;
    }
    return p;
}

ChallengeToken seal_challenge_token(std::uint64_t client_id, const token::UserData& user_data,
                                    std::uint64_t token_sequence, const crypto::Key& key) {
    ChallengeToken t{};
    for (int i = 0; i < 8; ++i) t[i] = static_cast<std::uint8_t>(client_id >> (8 * i));
    std::copy(user_data.begin(), user_data.end(), t.begin() + 8);
    crypto::seal_ietf(t, {}, token_sequence, key);
    return t;
}

core::Result<ChallengeContent, Drop> open_challenge_token(const ChallengeToken& token, std::uint64_t token_sequence,
                                                          const crypto::Key& key) {
    // Decryption works in place, so it runs on a copy and leaves the caller's token sealed.
    ChallengeToken t = token;
    if (!crypto::open_ietf(t, {}, token_sequence, key)) return core::unexpected(Drop::DoesNotDecrypt);
    ChallengeContent c;
    for (int i = 0; i < 8; ++i) c.client_id |= std::uint64_t{t[i]} << (8 * i);
    std::copy_n(t.begin() + 8, c.user_data.size(), c.user_data.begin());
    // Clears the decrypted copy; the content lives on only in the result.
    crypto::wipe(t);
    return c;
}

}  // namespace netcode::packet
