// The check every binary decoder's fuzz target makes: whatever the bytes, the
// decoder returns a value or an error, never crashes; a decoded value encodes
// to bytes that decode again to a value with the very same encoding. Bytes
// are compared rather than values so that NaN fields, which never compare
// equal, are held to the same bit-exact standard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/bin.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "round trip: %s\n", what);
    std::abort();
}

// `decode(reader)` returns core::bin::Decoded<T>; `encode(writer, value)` writes one.
template <class Decode, class Encode>
void round_trip(const std::uint8_t* data, std::size_t size, Decode decode, Encode encode) {
    core::bin::Reader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    auto first = decode(reader);
    if (!first) return;
    core::bin::Writer once;
    encode(once, *first);
    core::bin::Reader again_reader(std::string_view(once.bytes()));
    auto second = decode(again_reader);
    if (!second) fail("a decoded value does not decode after encoding");
    if (!again_reader.at_end()) fail("decoding an encoded value leaves bytes over");
    core::bin::Writer twice;
    encode(twice, *second);
    if (twice.bytes() != once.bytes()) fail("a value encodes differently after a round trip");
}

}  // namespace fuzz
