// Settings of a lobby connection. The defaults are the safe ones: "wss" with
// the certificate checked against the system's trust store and the host name
// checked; plain "ws" only to a loopback host.
#pragma once

#include <chrono>
#include <string>

namespace netclient::lobby {

struct ClientOptions {
    // Lets a plain "ws" URL reach a host that is not loopback. The greeting
    // carries the player id and "connect" a token with both packet keys, so
    // this is for an operator who knows the path is private.
    bool allow_plain = false;
    // One more certificate (PEM) trusted beside the system's store, for a
    // lobby with a certificate of its own, such as one a test has just made.
    // Nothing else loosens the checks.
    std::string extra_trusted_pem;
    // The most each of the TLS handshake and the WebSocket opening and
    // closing handshakes may take. The TCP connect keeps the system's own.
    std::chrono::milliseconds handshake_timeout{30'000};
    // The largest message the lobby may send; updates are far smaller.
    std::size_t max_message_bytes = 256 * 1024;
};

}  // namespace netclient::lobby
