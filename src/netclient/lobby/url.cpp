/*
 * Takes a lobby address apart by hand and writes its host back out for the handshake. Parsing goes
 * from the outside in: scheme, then the cut between authority and target, then host and port, and
 * the first rule broken ends it with an error text. The host is stored without IPv6 brackets, so
 * host_header puts them back.
 */
#include "netclient/lobby/url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

namespace netclient::lobby {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string Url::host_header() const {
    std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    // The scheme's own port is left out even when the text spelled it: wss with port 443 gives the
    // bare host, with 47900 it is appended.
    if (port_given && port != (tls ? 443 : 80)) out += ":" + std::to_string(port);
    return out;
}

core::Result<Url, std::string> parse_url(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return core::unexpected(std::string("the lobby url may hold only printable ascii without spaces"));
    Url url;
    std::string_view rest = text;
    if (const std::size_t sep = rest.find("://"); sep != std::string_view::npos) {
        const std::string scheme = lower(rest.substr(0, sep));
        if (scheme == "ws") url.tls = false;
        else if (scheme != "wss") return core::unexpected("the lobby url's scheme is not ws or wss: " + scheme);
        rest.remove_prefix(sep + 3);
    }
    if (rest.find('#') != std::string_view::npos)
        return core::unexpected(std::string("a websocket url has no fragment"));
    // npos is the largest size_t, so min yields the earlier of the two marks, or npos when neither
    // occurs, and then the whole rest is the authority.
    const std::size_t end = std::min(rest.find('/'), rest.find('?'));
    std::string_view authority = rest.substr(0, end);
    const std::string_view target = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    if (authority.find('@') != std::string_view::npos)
        return core::unexpected(std::string("the lobby url may not hold a user name"));

    std::string_view port;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return core::unexpected(std::string("the lobby url's ipv6 host is not closed"));
        url.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return core::unexpected(std::string("the lobby url's host is malformed"));
            port = after.substr(1);
            url.port_given = true;
        }
        if (url.host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos || url.host.empty())
            return core::unexpected(std::string("the lobby url's ipv6 host is malformed"));
    } else {
        // Cutting at the first colon refuses an IPv6 address without brackets: fe80::1 leaves ":1"
        // as the port, which is not a number, and ::1 leaves an empty host.
        const std::size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            url.port_given = true;
        }
    }
    if (url.host.empty()) return core::unexpected(std::string("the lobby url has no host"));
    url.port = url.tls ? 443 : 80;
    if (url.port_given) {
        unsigned long v = 0;
        // Five digits at most keep v at 99999 or below, so it cannot overflow before the range
        // check.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return core::unexpected("the lobby url's port is not a number: " + std::string(port));
        for (char c : port) v = v * 10 + unsigned(c - '0');
        if (v < 1 || v > 65535) return core::unexpected("the lobby url's port is out of range: " + std::string(port));
        url.port = std::uint16_t(v);
    }
    // A query without a path gets the root path: "?region=eu" becomes "/?region=eu".
    url.target = target.empty() ? "/" : target.front() == '?' ? "/" + std::string(target) : std::string(target);
    return url;
}

bool is_loopback(std::string_view host) {
    const std::string h = lower(host);
    if (h == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, h.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace netclient::lobby
