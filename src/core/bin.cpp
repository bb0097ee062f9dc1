/*
 * Writes values to a growing byte string and reads them back from a view with matching methods.
 * Integers, counts and indices share one varint routine on each side, and the reader adds the
 * range checks on top. An error met in a lower read is passed up unchanged, so the caller sees the
 * first cause.
 */
#include "core/bin.h"

#include <bit>
#include <cstring>

namespace core::bin {

std::string_view message(DecodeError e) {
    switch (e) {
        case DecodeError::Truncated: return "the input ends before the value does";
        case DecodeError::VarintTooLong: return "a variable-length integer is longer than its width allows";
        case DecodeError::VarintTooLarge: return "a variable-length integer is too large for its width";
        case DecodeError::BadBool: return "a boolean byte is neither 0 nor 1";
        case DecodeError::BadOptionTag: return "an optional tag byte is neither 0 nor 1";
        case DecodeError::BadUtf8: return "a text is not valid utf-8";
        case DecodeError::BadEnumIndex: return "a variant index is past the last variant";
        case DecodeError::CountTooLarge: return "a length or count is larger than the bytes left";
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return "unknown decoding error";
}

// Low seven bits go first, with the high bit set while more follow: 300 becomes 0xAC 0x02. Zero
// still writes one byte.
void Writer::varint(std::uint64_t v) {
    while (v >= 0x80) {
        out_.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<char>(v));
}

// Shifting the bits out keeps the byte order the same on any host.
void Writer::f32(float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void Writer::text(std::string_view s) {
    // The flag stays set through later valid texts until clear() resets it.
    if (!valid_utf8(s)) bad_text_ = true;
    count(s.size());
    out_.append(s);
}

Decoded<std::uint8_t> Reader::u8() {
    if (pos_ >= in_.size()) return core::unexpected(DecodeError::Truncated);
    return static_cast<std::uint8_t>(in_[pos_++]);
}

Decoded<bool> Reader::boolean() {
    auto b = u8();
    if (!b) return core::unexpected(b.error());
    if (*b > 1) return core::unexpected(DecodeError::BadBool);
    return *b == 1;
}

// Same check as boolean, kept apart so that a bad byte reports BadOptionTag.
Decoded<bool> Reader::tag() {
    auto b = u8();
    if (!b) return core::unexpected(b.error());
    if (*b > 1) return core::unexpected(DecodeError::BadOptionTag);
    return *b == 1;
}

// Width 16 allows 3 bytes with 2 bits in the last, 32 allows 5 with 4, and 64 allows 10 with 1.
// Padded forms within that length are accepted: 0x80 0x00 reads as 0, so decoding and encoding
// again need not give the same bytes.
Decoded<std::uint64_t> Reader::varint(int width_bits) {
    const int max_bytes = (width_bits + 6) / 7;
    const int last_bits = width_bits - 7 * (max_bytes - 1);
    std::uint64_t v = 0;
    for (int i = 0; i < max_bytes; ++i) {
        auto b = u8();
        if (!b) return core::unexpected(b.error());
        const std::uint64_t group = *b & 0x7F;
        const bool more = (*b & 0x80) != 0;
        // Only the last allowed byte can overflow the width, so both checks sit here. For 16 bits,
        // a third byte of 0x03 passes and 0x04 is too large.
        if (i == max_bytes - 1) {
            if (more) return core::unexpected(DecodeError::VarintTooLong);
            if (group >> last_bits) return core::unexpected(DecodeError::VarintTooLarge);
        }
        v |= group << (7 * i);
        if (!more) return v;
    }
    return core::unexpected(DecodeError::VarintTooLong);  // unreachable
}

Decoded<std::uint16_t> Reader::u16() {
    auto v = varint(16);
    if (!v) return core::unexpected(v.error());
    // The cast loses nothing, as varint(16) has already refused larger values.
    return static_cast<std::uint16_t>(*v);
}

Decoded<std::uint32_t> Reader::u32() {
    auto v = varint(32);
    if (!v) return core::unexpected(v.error());
    return static_cast<std::uint32_t>(*v);
}

Decoded<std::uint64_t> Reader::u64() { return varint(64); }

Decoded<float> Reader::f32() {
    // Checked once for all four bytes, since the loop indexes the input directly.
    if (remaining() < 4) return core::unexpected(DecodeError::Truncated);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return std::bit_cast<float>(bits);
}

Decoded<std::size_t> Reader::count() {
    auto v = varint(64);
    if (!v) return core::unexpected(v.error());
    // This bound also makes the cast to size_t lossless and keeps the substr in text within the
    // input.
    if (*v > remaining()) return core::unexpected(DecodeError::CountTooLarge);
    return static_cast<std::size_t>(*v);
}

Decoded<std::uint32_t> Reader::index(std::uint32_t variants) {
    auto v = u32();
    if (!v) return core::unexpected(v.error());
    // With no variants, every index is refused.
    if (*v >= variants) return core::unexpected(DecodeError::BadEnumIndex);
    return *v;
}

Decoded<std::string> Reader::text() {
    auto n = count();
    if (!n) return core::unexpected(n.error());
    const auto s = in_.substr(pos_, *n);
    // Checked on the view, before the string is allocated.
    if (!valid_utf8(s)) return core::unexpected(DecodeError::BadUtf8);
    pos_ += *n;
    return std::string(s);
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<std::uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // For a multi-byte sequence: continuation bytes expected, code point so far, and the
        // smallest value that needs this length.
        int extra;
        std::uint32_t cp;
        std::uint32_t min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte, or a lead byte of 0xF8 and above.
            return false;
        }
        // The lead byte counts in n - i, so equality already means one byte short.
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<std::uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, such as 0xC0 0x80 giving 0 where the minimum is 0x80, and
        // surrogates, such as 0xED 0xA0 0x80 giving 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace core::bin
