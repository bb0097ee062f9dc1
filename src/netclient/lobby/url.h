// The lobby's address: a WebSocket URL, "wss" unless it says otherwise.
//
//   auto u = lobby::parse_url("wss://lobby.example:47900/play?region=eu");
//   // scheme wss, host "lobby.example", port 47900, target "/play?region=eu"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace netclient::lobby {

struct Url {
    bool tls = true;        // "wss"; false for "ws"
    std::string host;       // a name, an IPv4 address, or an IPv6 address without brackets
    std::uint16_t port = 443;
    bool port_given = false;
    std::string target = "/";  // path and query, as sent in the opening handshake

    // The Host header: the host (IPv6 in brackets) and the port when it is
    // not the scheme's own.
    std::string host_header() const;
    bool operator==(const Url&) const = default;
};

// "scheme://host[:port][/path][?query]" with the scheme "ws" or "wss" (any
// letter case); a text without "://" is read as "wss://" followed by it.
// The port defaults to 80 for "ws" and 443 for "wss". Refused: other schemes,
// user names, fragments, an empty host, a port outside 1 to 65535, and any
// byte outside printable ASCII (it would end up in the request's headers).
core::Result<Url, std::string> parse_url(std::string_view text);

// 127.0.0.0/8, ::1 or "localhost" (any letter case): the only hosts a plain,
// unencrypted connection may go to unless the caller allows more.
bool is_loopback(std::string_view host);

}  // namespace netclient::lobby
