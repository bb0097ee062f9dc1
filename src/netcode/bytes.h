// Fixed-width little-endian fields, the byte order of every token and packet
// of the connection layer. The compact varint encoding of core::bin does not
// fit here: peers that speak the standard expect exact offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace netcode::bytes {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

// Appends fields to a byte vector it does not own.
class Writer {
public:
    explicit Writer(Bytes& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    void raw(View v) { out_.insert(out_.end(), v.begin(), v.end()); }
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
    std::size_t size() const { return out_.size(); }

private:
    void put(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    Bytes& out_;
};

// Reads fields from the front of a view. Each read reports whether the bytes
// were there; after a failed read the reader stays failed, so a caller may
// read a whole record and test ok() once.
class Reader {
public:
    explicit Reader(View in) : in_(in) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(get(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::uint64_t u64() { return get(8); }
    // Copies n bytes into out; on a short input out is zero-filled.
    void raw(std::uint8_t* out, std::size_t n) {
        if (!take(n)) {
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, in_.data() + pos_ - n, n);
    }
    template <std::size_t N>
    void raw(std::array<std::uint8_t, N>& out) { raw(out.data(), N); }
    // A view of the next n bytes, empty on a short input.
    View view(std::size_t n) {
        if (!take(n)) return {};
        return in_.subspan(pos_ - n, n);
    }

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return in_.size() - pos_; }

private:
    bool take(std::size_t n) {
        if (!ok_ || n > in_.size() - pos_) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }
    std::uint64_t get(int n) {
        if (!take(static_cast<std::size_t>(n))) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t{in_[pos_ - n + i]} << (8 * i);
        return v;
    }

    View in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace netcode::bytes
