// The compact binary encoding shared by match records and game messages:
// fields in declared order with no names, tags or padding.
//
//   u8                one byte as is
//   bool, option tag  one byte, 0 or 1
//   u16, u32, u64     unsigned LEB128 (7 bits a byte, lowest group first),
//                     at most 3, 5 and 10 bytes; the last possible byte may
//                     carry only the bits left of the width
//   length, count     a varint u64
//   enum index        a varint u32, checked against the number of variants
//   f32               the IEEE 754 bit pattern, 4 bytes little-endian
//   text              byte length, then UTF-8 bytes
//
// Decoding reads bytes from other machines: every declared length or count
// is checked against the bytes that are actually left before anything is
// allocated, and every failure is a DecodeError value, never a crash.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace core::bin {

enum class DecodeError {
    Truncated,       // the input ended before the value did
    VarintTooLong,   // more bytes than the integer's width allows
    VarintTooLarge,  // the last allowed byte carries bits past the width
    BadBool,         // a bool byte other than 0 or 1
    BadOptionTag,    // an option tag byte other than 0 or 1
    BadUtf8,         // a text that is not valid UTF-8
    BadEnumIndex,    // a variant index past the last variant
    CountTooLarge,   // a length or count larger than the bytes left
};

// A lower-case sentence without a final period.
std::string_view message(DecodeError e);

template <class T>
using Decoded = core::Result<T, DecodeError>;

// Appends encoded values to a byte string it owns.
class Writer {
public:
    Writer() = default;
    explicit Writer(std::string buffer) : out_(std::move(buffer)) {}

    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u16(std::uint16_t v) { varint(v); }
    void u32(std::uint32_t v) { varint(v); }
    void u64(std::uint64_t v) { varint(v); }
    void f32(float v);
    // A length, element count or map entry count.
    void count(std::size_t n) { varint(static_cast<std::uint64_t>(n)); }
    // The variant index of an enumeration.
    void index(std::uint32_t i) { varint(i); }
    // The tag byte of an optional value: 1 present, 0 absent.
    void tag(bool present) { u8(present ? 1 : 0); }
    void text(std::string_view s);

    // An optional value: its tag, then the value through `put(*this, value)`.
    template <class T, class F>
    void optional(const std::optional<T>& v, F&& put) {
        tag(v.has_value());
        if (v) put(*this, *v);
    }
    // A list: its count, then each element through `put(*this, element)`.
    template <class T, class F>
    void list(const std::vector<T>& v, F&& put) {
        count(v.size());
        for (const auto& e : v) put(*this, e);
    }

    // True once a text that is not valid UTF-8 was written: the bytes are
    // still laid out, but no reader would accept them.
    bool bad_text() const { return bad_text_; }

    const std::string& bytes() const& { return out_; }
    std::string take() && { return std::move(out_); }
    std::size_t size() const { return out_.size(); }
    void clear() {
        out_.clear();
        bad_text_ = false;
    }

private:
    void varint(std::uint64_t v);

    std::string out_;
    bool bad_text_ = false;
};

// Reads encoded values from the front of a byte view. A failed read leaves
// the position unspecified; callers abandon the whole value on any error.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    // The reader keeps a view: a temporary string would dangle.
    template <class S>
        requires std::same_as<S, std::string>
    explicit Reader(S&&) = delete;

    Decoded<std::uint8_t> u8();
    Decoded<bool> boolean();
    Decoded<std::uint16_t> u16();
    Decoded<std::uint32_t> u32();
    Decoded<std::uint64_t> u64();
    Decoded<float> f32();
    // A length or count. Every encoded element takes at least one byte, so a
    // count larger than the bytes left cannot be honest and is refused.
    Decoded<std::size_t> count();
    // A variant index of an enumeration with `variants` variants.
    Decoded<std::uint32_t> index(std::uint32_t variants);
    // An option tag: true when a value follows.
    Decoded<bool> tag();
    Decoded<std::string> text();

    // An optional value read through `get(*this)` returning Decoded<T>.
    template <class T, class F>
    Decoded<std::optional<T>> optional(F&& get) {
        auto t = tag();
        if (!t) return core::unexpected(t.error());
        std::optional<T> out;
        if (*t) {
            auto v = get(*this);
            if (!v) return core::unexpected(v.error());
            out.emplace(std::move(*v));
        }
        return out;
    }
    // A list read through `get(*this)` returning Decoded<T>. Grows as the
    // elements arrive instead of reserving from the untrusted count.
    template <class T, class F>
    Decoded<std::vector<T>> list(F&& get) {
        auto n = count();
        if (!n) return core::unexpected(n.error());
        std::vector<T> out;
        for (std::size_t i = 0; i < *n; ++i) {
            auto v = get(*this);
            if (!v) return core::unexpected(v.error());
            out.push_back(std::move(*v));
        }
        return out;
    }

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return in_.size() - pos_; }
    bool at_end() const { return pos_ == in_.size(); }

private:
    Decoded<std::uint64_t> varint(int width_bits);

    std::string_view in_;
    std::size_t pos_ = 0;
};

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool valid_utf8(std::string_view s);

}  // namespace core::bin
