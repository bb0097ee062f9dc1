/*
 * Trims and checks names, and tests the form of player ids. clean_name decodes the bytes into
 * characters that remember their byte offsets, does its trimming and checks on those, then cuts
 * the result out of the original text by offset, so the kept bytes are unchanged. is_player_id
 * looks at single bytes and needs no decoding.
 */
#include "protocol/lobby/names.h"

#include <cstdint>
#include <vector>

namespace protocol::lobby {

namespace {

struct Char {
    char32_t cp;
    std::size_t at;    // first byte
    std::size_t size;  // bytes
};

// The scalar values of `s`, or none when it is not valid UTF-8.
std::optional<std::vector<Char>> decode(std::string_view s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = std::uint8_t(s[i]);
        std::size_t n;
        char32_t cp;
        // The lead byte sets the length and the top bits of the value. 0x80 to 0xBF can only
        // continue a sequence, 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4
        // would pass U+10FFFF, so all of them are refused.
        if (b0 < 0x80) n = 1, cp = b0;
        else if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, cp = b0 & 0x1F;
        else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, cp = b0 & 0x0F;
        else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, cp = b0 & 0x07;
        else return std::nullopt;
        // Must come before the loop, which would otherwise read past the end when the last
        // sequence is cut short.
        if (i + n > s.size()) return std::nullopt;
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = std::uint8_t(s[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
            // 0x29 = 0xE9.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : n == 4 ? 0x10000 : 0;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back({cp, i, n});
        i += n;
    }
    return out;
}

bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Characters that could hide, reorder or fake what a name looks like.
bool refused(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF;
}

}  // namespace

std::optional<std::string> clean_name(std::string_view name) {
    const auto chars = decode(name);
    if (!chars) return std::nullopt;
    std::size_t first = 0, last = chars->size();
    while (first < last && white_space((*chars)[first].cp)) ++first;
    while (last > first && white_space((*chars)[last - 1].cp)) --last;
    // Counts characters, not bytes; an empty or all-blank name gives 0 and is refused.
    const std::size_t count = last - first;
    if (count < 1 || count > max_name_chars) return std::nullopt;
    // Runs after trimming, so a tab at either end is dropped while a tab inside refuses the name.
    for (std::size_t i = first; i < last; ++i)
        if (refused((*chars)[i].cp)) return std::nullopt;
    const std::size_t from = (*chars)[first].at;
    const std::size_t to = (*chars)[last - 1].at + (*chars)[last - 1].size;
    return std::string(name.substr(from, to - from));
}

// Upper-case hex digits are refused, so an id has one spelling.
bool is_player_id(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace protocol::lobby
