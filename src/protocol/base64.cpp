/*
 * Converts bytes to padded Base64 text and back, three bytes to four characters, through a 24-bit
 * group that holds the first byte highest. Both directions work from one alphabet string: encoding
 * indexes it, decoding uses its inverse table, which is built at compile time.
 */
#include "protocol/base64.h"

#include <array>
#include <cstdint>

namespace protocol::base64 {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte outside the alphabet. '=' is such a byte, so padding in a wrong place fails the
// lookup in decode.
constexpr std::array<std::int8_t, 256> values = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) v[static_cast<unsigned char>(alphabet[i])] = std::int8_t(i);
    return v;
}();

}  // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes give n + 1 characters and the rest is padding: "Ma" makes the group
        // 0x4D6100 and comes out as "TWE=".
        for (std::size_t k = 0; k < 4; ++k) out.push_back(k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=');
    }
    return out;
}

core::Result<std::string, std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return core::unexpected("length " + std::to_string(text.size()) + " is not a multiple of four");
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t pad = 0;
        if (last) pad = text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            std::int8_t v = 0;
            if (k < 4 - pad) {
                v = values[static_cast<unsigned char>(c)];
                if (v < 0) return core::unexpected("character " + std::to_string(i + k) + " is not in the alphabet");
            }
            group = group << 6 | std::uint32_t(v);
        }
        // The dropped bits must be zero, or several texts would decode to the same bytes: "TWE="
        // gives "Ma", while "TWF=" leaves 0x40 in the low byte and is refused.
        if ((pad == 2 && (group & 0xFFFF) != 0) || (pad == 1 && (group & 0xFF) != 0))
            return core::unexpected(std::string("the unused bits of the last character are not zero"));
        const std::size_t n = 3 - pad;
        for (std::size_t k = 0; k < n; ++k) out.push_back(char((group >> (16 - 8 * k)) & 0xFF));
    }
    return out;
}

}  // namespace protocol::base64
