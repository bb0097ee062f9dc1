/*
 * Converts addresses between numbers, network-order bytes and text, and derives the local address
 * to bind and a hash value. Everything here relies on one layout: an IPv4 address uses the first
 * four bytes and leaves the other twelve at zero. The builders and the parser get this by filling
 * a fresh Address, whose bytes start at zero. Equality, ordering and the hash cover all sixteen
 * bytes, so stray values in the unused ones would make the same IPv4 address compare unequal.
 */
#include "netcode/address.h"

#include <arpa/inet.h>

#include <cstring>

namespace netcode {

Address Address::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
    Address out;
    out.family = Family::V4;
    out.ip[0] = a;
    out.ip[1] = b;
    out.ip[2] = c;
    out.ip[3] = d;
    out.port = port;
    return out;
}

Address Address::v6(const std::array<std::uint16_t, 8>& groups, std::uint16_t port) {
    Address out;
    out.family = Family::V6;
    for (int i = 0; i < 8; ++i) {
        // The high byte goes first: group 0x2001 is stored as 0x20, 0x01, and group() joins the
        // two again.
        out.ip[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
        out.ip[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
    }
    out.port = port;
    return out;
}

std::uint16_t Address::group(int i) const {
    return static_cast<std::uint16_t>((ip[2 * i] << 8) | ip[2 * i + 1]);
}

bool Address::is_loopback() const {
    if (family == Family::V4) return ip[0] == 127;
    // For IPv6 only ::1 counts, whereas for IPv4 the whole 127.x.x.x block does.
    for (int i = 0; i < 15; ++i)
        if (ip[i] != 0) return false;
    return ip[15] == 1;
}

Address Address::any_of_family() const {
    Address out;
    out.family = family;
    if (is_loopback()) out.ip = ip;  // a loopback peer is reached from the loopback only
    return out;
}

core::Result<Address, std::string> Address::parse(std::string_view text) {
    auto bad = [&] { return core::unexpected("not an address with a port: \"" + std::string(text) + "\""); };
    std::string host;
    std::string_view port_text;
    bool v6 = false;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        // The size test comes before text[close + 1] is read, so "[::1]" without a port is
        // rejected without reading past the end.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return bad();
        host = std::string(text.substr(1, close - 1));
        port_text = text.substr(close + 2);
        v6 = true;
    } else {
        // Unbracketed IPv6 text such as "::1:5" splits into "::1" and "5", and inet_pton then
        // rejects "::1" as an IPv4 host.
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos) return bad();
        host = std::string(text.substr(0, colon));
        port_text = text.substr(colon + 1);
    }
    // Five digits give at most 99999, so the sum below cannot overflow before it is compared with
    // 65535.
    if (port_text.empty() || port_text.size() > 5) return bad();
    unsigned port = 0;
    for (char c : port_text) {
        if (c < '0' || c > '9') return bad();
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port > 65535) return bad();
    Address out;
    out.port = static_cast<std::uint16_t>(port);
    if (v6) {
        out.family = Family::V6;
        if (inet_pton(AF_INET6, host.c_str(), out.ip.data()) != 1) return bad();
    } else {
        out.family = Family::V4;
        if (inet_pton(AF_INET, host.c_str(), out.ip.data()) != 1) return bad();
    }
    return out;
}

std::string Address::text() const {
    char buf[INET6_ADDRSTRLEN] = {};
    if (family == Family::V4) {
        inet_ntop(AF_INET, ip.data(), buf, sizeof buf);
        return std::string(buf) + ":" + std::to_string(port);
    }
    inet_ntop(AF_INET6, ip.data(), buf, sizeof buf);
    return "[" + std::string(buf) + "]:" + std::to_string(port);
}

std::size_t AddressHash::operator()(const Address& a) const {
    // FNV-1a over the family, the address bytes and the port.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    mix(static_cast<std::uint8_t>(a.family));
    for (auto b : a.ip) mix(b);
    mix(static_cast<std::uint8_t>(a.port));
    mix(static_cast<std::uint8_t>(a.port >> 8));
    return static_cast<std::size_t>(h);
}

}  // namespace netcode
