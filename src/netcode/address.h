// A server or peer address: IPv4 or IPv6 with a port, one in-memory form for
// the socket layer and for every place a token or packet carries one.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace netcode {

struct Address {
    enum class Family : std::uint8_t { V4 = 1, V6 = 2 };  // the address type byte

    Family family = Family::V4;
    // Network order: a.b.c.d in the first four bytes for IPv4, the sixteen
    // bytes of the address for IPv6; unused bytes stay zero.
    std::array<std::uint8_t, 16> ip{};
    std::uint16_t port = 0;

    static Address v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port);
    // From the eight 16-bit groups a:b:c:d:e:f:g:h.
    static Address v6(const std::array<std::uint16_t, 8>& groups, std::uint16_t port);
    // "1.2.3.4:5" or "[::1]:5"; the port is required.
    static core::Result<Address, std::string> parse(std::string_view text);

    bool is_v6() const { return family == Family::V6; }
    bool is_loopback() const;
    // The i-th 16-bit group of an IPv6 address.
    std::uint16_t group(int i) const;
    // The wildcard address of the same family with port 0, the address a
    // client binds to reach this one.
    Address any_of_family() const;

    // "1.2.3.4:5" or "[1:2::8]:5".
    std::string text() const;

    friend bool operator==(const Address&, const Address&) = default;
    friend auto operator<=>(const Address&, const Address&) = default;
};

struct AddressHash {
    std::size_t operator()(const Address& a) const;
};

}  // namespace netcode
