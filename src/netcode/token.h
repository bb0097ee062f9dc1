// The connect token: what a client needs to reach a server, and the private
// part that only the servers sharing the token key can open.
//
// The binary form (what the token text carries) is, little-endian and with
// no padding: client id, the version text, protocol id, create and expire
// times, the 24-byte nonce, the 1024-byte sealed private part, the timeout,
// the address count and addresses (IPv6 as 16 bytes in network order), and
// both packet keys. One IPv4 address gives 1172 bytes, one IPv6 1184.
//
// The private part before sealing: client id, timeout, address count, the
// addresses (IPv6 as eight 16-bit groups, each little-endian), both keys and
// 256 bytes of user data, zero-padded to 1008 bytes; sealed with
// XChaCha20-Poly1305 under the token key, the associated data being the
// version text, the protocol id and the expire time. A token made by another
// program that follows the same layout opens here.
//
// Secrets: the public part holds both packet keys in the clear, and whoever
// holds it can take the client's place. Nothing here logs; describe() is the
// only form fit for a log line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "netcode/address.h"
#include "netcode/bytes.h"
#include "netcode/crypto.h"

namespace netcode::token {

// "NETCODE 1.02" and its terminating zero byte.
inline constexpr std::size_t version_bytes = 13;
inline constexpr std::string_view version{"NETCODE 1.02\0", version_bytes};
inline constexpr std::size_t user_data_bytes = 256;
inline constexpr std::size_t private_bytes = 1024;
inline constexpr std::size_t private_plain_bytes = private_bytes - crypto::tag_bytes;  // 1008
inline constexpr std::uint32_t max_addresses = 32;

using UserData = std::array<std::uint8_t, user_data_bytes>;
using Sealed = std::array<std::uint8_t, private_bytes>;

struct ConnectToken {
    std::uint64_t client_id = 0;
    std::uint64_t protocol_id = 0;
    std::uint64_t create_time = 0;  // seconds since 1970
    std::uint64_t expire_time = 0;  // seconds since 1970
    crypto::TokenNonce nonce{};
    Sealed private_part{};
    std::int32_t timeout_s = 0;  // a negative timeout disables timing out
    std::vector<Address> addresses;
    crypto::Key client_to_server_key{};
    crypto::Key server_to_client_key{};

    // The client id, the expire time and the addresses: never the keys.
    std::string describe() const;

    friend bool operator==(const ConnectToken&, const ConnectToken&) = default;
};

// What the private part holds.
struct PrivateToken {
    std::uint64_t client_id = 0;
    std::int32_t timeout_s = 0;
    std::vector<Address> addresses;
    crypto::Key client_to_server_key{};
    crypto::Key server_to_client_key{};
    UserData user_data{};

    friend bool operator==(const PrivateToken&, const PrivateToken&) = default;
};

struct Params {
    std::uint64_t create_time = 0;
    std::uint64_t expire_time = 0;
    std::uint64_t protocol_id = 0;
    std::int32_t timeout_s = 0;
    std::uint64_t client_id = 0;
    std::vector<Address> addresses;
    UserData user_data{};
};

// Draws both packet keys and the nonce from the secure generator and seals
// the private part. Fails with a description when the generator cannot
// start or the address list is empty or longer than 32.
core::Result<ConnectToken, std::string> generate(const Params& params, const crypto::Key& token_key);

// The associated data of the private part: version, protocol id, expire time.
std::array<std::uint8_t, version_bytes + 16> private_associated_data(std::uint64_t protocol_id,
                                                                     std::uint64_t expire_time);

// The 1008 plaintext bytes of the private part.
std::array<std::uint8_t, private_plain_bytes> write_private(const PrivateToken& p);
// Reads the plaintext: 1 to 32 addresses of type 1 or 2.
core::Result<PrivateToken, std::string> read_private(bytes::View plain);

Sealed seal_private(const PrivateToken& p, const crypto::TokenNonce& nonce, std::uint64_t protocol_id,
                    std::uint64_t expire_time, const crypto::Key& token_key);
// Opens the private part as a connection request carries it. Fails when it
// was sealed under another key, protocol id or expire time, or is malformed.
core::Result<PrivateToken, std::string> open_private(bytes::View sealed, const crypto::TokenNonce& nonce,
                                                     std::uint64_t expire_time, const crypto::Key& token_key,
                                                     std::uint64_t protocol_id);

// The binary form. Writing fails for an address list that is empty or
// longer than 32, which no server could be reached with.
core::Result<bytes::Bytes, std::string> write_binary(const ConnectToken& t);
// Reads the binary form from the front of `in`; bytes after the last key
// are ignored. Address entries of type 0 are empty and skipped; a count of
// 0 or above 32, or a list without a real address, is malformed.
core::Result<ConnectToken, std::string> read_binary(bytes::View in);

}  // namespace netcode::token
