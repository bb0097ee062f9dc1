/*
 * Wraps libsodium's random generator, its two AEAD ciphers and its memory wiping behind spans of
 * bytes. Sealing and opening work in place on one span that holds the message followed by its
 * 16-byte tag, so a 116-byte span carries 100 bytes of message. Opening succeeds only with the
 * key, nonce and associated data used for sealing. The ietf pair derives its nonce from a sequence
 * number, which must not repeat under the same key; the x pair takes the whole nonce from the
 * caller.
 */
#include "netcode/crypto.h"

#include <sodium.h>

#include <cassert>

namespace netcode::crypto {

bool ready() {
    // sodium_init is safe to call from several threads and more than once.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

void random_bytes(std::span<std::uint8_t> out) {
    assert(ready());
    randombytes_buf(out.data(), out.size());
}

std::uint64_t random_u64() {
    std::array<std::uint8_t, 8> b{};
    random_bytes(b);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{b[i]} << (8 * i);
    return v;
}

Key random_key() {
    Key k{};
    random_bytes(k);
    return k;
}

std::array<std::uint8_t, 12> packet_nonce(std::uint64_t sequence) {
    std::array<std::uint8_t, 12> n{};
    // Sequence 0x0102 puts 0x02 in byte 4 and 0x01 in byte 5; the first four bytes stay zero.
    for (int i = 0; i < 8; ++i) n[4 + i] = static_cast<std::uint8_t>(sequence >> (8 * i));
    return n;
}

void seal_ietf(std::span<std::uint8_t> m, std::span<const std::uint8_t> ad, std::uint64_t sequence,
               const Key& key) {
    // A shorter span would make the unsigned subtraction below wrap round to a huge length.
    assert(m.size() >= tag_bytes);
    const auto nonce = packet_nonce(sequence);
    unsigned long long out_len = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(m.data(), &out_len, m.data(), m.size() - tag_bytes, ad.data(),
                                              ad.size(), nullptr, nonce.data(), key.data());
}

bool open_ietf(std::span<std::uint8_t> m, std::span<const std::uint8_t> ad, std::uint64_t sequence,
               const Key& key) {
    // Input too short to hold a tag is an ordinary failure here, not a broken precondition as in
    // sealing.
    if (m.size() < tag_bytes) return false;
    const auto nonce = packet_nonce(sequence);
    unsigned long long out_len = 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt(m.data(), &out_len, nullptr, m.data(), m.size(), ad.data(),
                                                     ad.size(), nonce.data(), key.data()) == 0;
}

void seal_x(std::span<std::uint8_t> m, std::span<const std::uint8_t> ad, const TokenNonce& nonce,
            const Key& key) {
    assert(m.size() >= tag_bytes);
    unsigned long long out_len = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(m.data(), &out_len, m.data(), m.size() - tag_bytes, ad.data(),
                                               ad.size(), nullptr, nonce.data(), key.data());
}

bool open_x(std::span<std::uint8_t> m, std::span<const std::uint8_t> ad, const TokenNonce& nonce,
            const Key& key) {
    if (m.size() < tag_bytes) return false;
    unsigned long long out_len = 0;
    return crypto_aead_xchacha20poly1305_ietf_decrypt(m.data(), &out_len, nullptr, m.data(), m.size(), ad.data(),
                                                      ad.size(), nonce.data(), key.data()) == 0;
}

// Unlike a plain memset, sodium_memzero is not optimised away when the memory is about to be
// released.
void wipe(std::span<std::uint8_t> secret) { sodium_memzero(secret.data(), secret.size()); }

}  // namespace netcode::crypto
