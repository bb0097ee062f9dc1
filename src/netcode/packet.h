// The seven packets of the connection layer, their encryption and the order
// of checks that drops a bad packet with the least work.
//
// The connection request travels in the clear (its private part is sealed
// for the server). Every other packet is a prefix byte
// ((sequence bytes << 4) | type), the sequence low byte first without its
// high zero bytes, then the packet's data sealed with ChaCha20-Poly1305
// (IETF) under the sender's key, the associated data being the version
// text, the protocol id and the prefix byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/result.h"
#include "netcode/bytes.h"
#include "netcode/crypto.h"
#include "netcode/replay.h"
#include "netcode/token.h"

namespace netcode::packet {

enum class Type : std::uint8_t { Request = 0, Denied, Challenge, Response, KeepAlive, Payload, Disconnect };
inline constexpr int type_count = 7;

inline constexpr std::size_t request_bytes = 1078;
inline constexpr std::size_t challenge_token_bytes = 300;  // 284 sealed bytes and the tag
inline constexpr std::size_t challenge_plain_bytes = challenge_token_bytes - crypto::tag_bytes;
inline constexpr std::size_t challenge_data_bytes = 8 + challenge_token_bytes;  // 308
inline constexpr std::size_t keep_alive_data_bytes = 8;
inline constexpr std::size_t max_payload_bytes = 1200;
inline constexpr std::size_t associated_data_bytes = token::version_bytes + 8 + 1;  // 22
// The largest datagram either side sends or needs to read.
inline constexpr std::size_t max_packet_bytes = 1 + 8 + max_payload_bytes + crypto::tag_bytes;

using ChallengeToken = std::array<std::uint8_t, challenge_token_bytes>;

// A connection request as the server reads it.
struct Request {
    std::uint64_t protocol_id = 0;
    std::uint64_t expire_time = 0;
    crypto::TokenNonce nonce{};
    token::Sealed private_part{};
};

// A decrypted packet of type 1 to 6. The payload views the bytes that were
// passed to read(), which were decrypted in place.
struct Packet {
    Type type = Type::Denied;
    std::uint64_t sequence = 0;
    std::uint64_t token_sequence = 0;  // challenge and response
    ChallengeToken token{};            // challenge and response
    std::uint32_t client_index = 0;    // keep-alive
    std::uint32_t max_clients = 0;     // keep-alive
    bytes::View payload;               // payload
};

// Why a packet was dropped, in the order of the checks.
enum class Drop {
    TooSmall,
    BadType,
    TypeNotAccepted,
    BadSequenceBytes,
    TooShortForSequence,
    AlreadyReceived,
    DoesNotDecrypt,
    BadDataSize,
    NotARequest,  // request: wrong size or version
};

// Which types a side reads: a bit per type.
using TypeMask = std::uint8_t;
inline constexpr TypeMask bit(Type t) { return static_cast<TypeMask>(1u << static_cast<unsigned>(t)); }
// The server reads no challenge; the client reads no request or response.
inline constexpr TypeMask server_reads = bit(Type::Request) | bit(Type::Denied) | bit(Type::Response) |
                                         bit(Type::KeepAlive) | bit(Type::Payload) | bit(Type::Disconnect);
inline constexpr TypeMask client_reads = bit(Type::Denied) | bit(Type::Challenge) | bit(Type::KeepAlive) |
                                         bit(Type::Payload) | bit(Type::Disconnect);

// The smallest number of bytes that holds the sequence, at least one.
int sequence_bytes(std::uint64_t sequence);
std::uint8_t prefix_byte(Type type, std::uint64_t sequence);
std::array<std::uint8_t, associated_data_bytes> associated_data(std::uint64_t protocol_id, std::uint8_t prefix);

// The 1078-byte request for a token.
bytes::Bytes write_request(const token::ConnectToken& t);
// Size and version only; the server checks the rest in its own order.
core::Result<Request, Drop> read_request(bytes::View in);

// The packet data of each type, before sealing.
bytes::Bytes challenge_data(std::uint64_t token_sequence, const ChallengeToken& token);
bytes::Bytes keep_alive_data(std::uint32_t client_index, std::uint32_t max_clients);

// A sealed packet of type 1 to 6 around `data`.
bytes::Bytes write(Type type, std::uint64_t sequence, bytes::View data, std::uint64_t protocol_id,
                   const crypto::Key& key);

// The type a datagram claims, for choosing a key before read(); none for an
// empty datagram.
inline int claimed_type(bytes::View in) { return in.empty() ? -1 : (in[0] & 0x0F); }

// Reads a sealed packet, decrypting `in` in place. `replay` is the
// receiving connection's window, or null where no connection exists yet
// (only challenge, response and denied are read then).
core::Result<Packet, Drop> read(std::span<std::uint8_t> in, std::uint64_t protocol_id, const crypto::Key& key,
                                TypeMask accepted, Replay* replay);

// The challenge token: client id and user data, sealed under the server's
// challenge key with the token sequence as nonce.
ChallengeToken seal_challenge_token(std::uint64_t client_id, const token::UserData& user_data,
                                    std::uint64_t token_sequence, const crypto::Key& key);
struct ChallengeContent {
    std::uint64_t client_id = 0;
    token::UserData user_data{};
};
core::Result<ChallengeContent, Drop> open_challenge_token(const ChallengeToken& token, std::uint64_t token_sequence,
                                                          const crypto::Key& key);

}  // namespace netcode::packet
