// The WebSocket client of the lobby protocol: one open connection, used one
// call at a time, each call waiting for its answer. The lobby link runs the
// same connection without waiting, on a thread of its own.
//
//   auto c = lobby::LobbyClient::connect("wss://lobby.example/play");
//   if (!c) return log(c.error().message());
//   c->send({protocol::lobby::ClientRequest::Hello{"Ada", std::nullopt, 13, fingerprint}});
//   auto update = c->recv();
#pragma once

#include <memory>
#include <string_view>
#include <variant>

#include "netclient/lobby/error.h"
#include "netclient/lobby/options.h"
#include "protocol/lobby/messages.h"

namespace netclient::lobby {

class LobbyClient {
public:
    // Resolves the URL's host, connects to its addresses in order, and makes
    // the TLS handshake ("wss") and the WebSocket opening handshake with the
    // URL's path and query; no subprotocol, no extra header.
    static Lobbied<LobbyClient> connect(std::string_view url, const ClientOptions& options = {});

    LobbyClient(LobbyClient&&) noexcept;
    LobbyClient& operator=(LobbyClient&&) noexcept;
    ~LobbyClient();  // drops the socket without a close frame

    // One request as one compact JSON text message, flushed.
    Lobbied<std::monostate> send(const protocol::lobby::ClientRequest& request);
    // The next update; binary messages and pings are skipped, a close frame or
    // the end of the stream gives `Closed`.
    Lobbied<protocol::lobby::ClientUpdate> recv();
    // A close frame without code or reason; a failure is logged as a warning.
    void close();

private:
    struct Impl;
    explicit LobbyClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace netclient::lobby
