// The two AEAD constructions of the connection layer and the random source.
// Packets and challenge tokens use ChaCha20-Poly1305 (IETF, 12-byte nonce of
// four zero bytes and the 64-bit sequence little-endian); only the private
// part of a connect token uses XChaCha20-Poly1305 with its 24-byte nonce.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace netcode::crypto {

inline constexpr std::size_t key_bytes = 32;
inline constexpr std::size_t tag_bytes = 16;
inline constexpr std::size_t token_nonce_bytes = 24;

using Key = std::array<std::uint8_t, key_bytes>;
using TokenNonce = std::array<std::uint8_t, token_nonce_bytes>;

// Initialises the library once; false when it cannot be used (no entropy).
bool ready();

// Fills `out` from the operating system's secure generator. Needs ready().
void random_bytes(std::span<std::uint8_t> out);
std::uint64_t random_u64();
Key random_key();

// The packet nonce: four zero bytes, then the sequence little-endian.
std::array<std::uint8_t, 12> packet_nonce(std::uint64_t sequence);

// Encrypts `data` in place and writes the tag right after it: `data` must
// be followed by tag_bytes of room (the span covers message and tag room).
void seal_ietf(std::span<std::uint8_t> message_and_tag, std::span<const std::uint8_t> ad,
               std::uint64_t sequence, const Key& key);
// Decrypts in place; false when the tag does not match (the bytes are then
// unspecified). The span covers message and tag.
bool open_ietf(std::span<std::uint8_t> message_and_tag, std::span<const std::uint8_t> ad,
               std::uint64_t sequence, const Key& key);

void seal_x(std::span<std::uint8_t> message_and_tag, std::span<const std::uint8_t> ad,
            const TokenNonce& nonce, const Key& key);
bool open_x(std::span<std::uint8_t> message_and_tag, std::span<const std::uint8_t> ad,
            const TokenNonce& nonce, const Key& key);

// Overwrites secret bytes so that they do not linger in freed memory.
void wipe(std::span<std::uint8_t> secret);

}  // namespace netcode::crypto
