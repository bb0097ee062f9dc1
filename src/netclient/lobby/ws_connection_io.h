// The conversation's operations of the WebSocket connection (reading,
// writing, closing), included where they are instantiated:
// connection_plain.cpp for the plain stream, connection_tls_read.cpp and
// connection_tls_io.cpp for TLS.
#pragma once

#include "netclient/lobby/ws_connection.h"

namespace netclient::lobby::detail::ws {

// Hands over one text message per call, so the caller calls again for the next. The handler's self
// keeps the connection alive until done has run. The buffer is shared by all reads, so only one
// may be pending.
template <class Ws>
void WsConnection<Ws>::recv(Received done) {
    // async_read appends to the buffer, so the previous message must be dropped first.
    in.clear();
    ws.async_read(in, [self = this->shared_from_this(), done = std::move(done)](error_code ec, std::size_t) mutable {
        if (ended_by_lobby(ec)) return done(core::unexpected(LobbyError{LobbyError::Closed{}}));
        if (ec) return done(core::unexpected(connection_error(ec.message())));
        // Binary messages carry nothing of the protocol.
        if (!self->ws.got_text()) return self->recv(std::move(done));
        auto update = protocol::lobby::read_update(beast::buffers_to_string(self->in.data()));
        if (!update) return done(core::unexpected(LobbyError{LobbyError::Message{update.error().message()}}));
        done(std::move(*update));
    });
}

template <class Ws>
void WsConnection<Ws>::send(const protocol::lobby::ClientRequest& request, Sent done) {
    // net::buffer only points at this member, so it must stay unchanged until done runs: one send
    // at a time.
    out = protocol::lobby::write_request(request);
    ws.text(true);
    ws.async_write(net::buffer(out),
                   [self = this->shared_from_this(), done = std::move(done)](error_code ec, std::size_t) {
                       if (ended_by_lobby(ec)) return done(LobbyError{LobbyError::Closed{}});
                       if (ec) return done(connection_error(ec.message()));
                       done(std::nullopt);
                   });
}

// An error comes back as plain text here, not as a LobbyError.
template <class Ws>
void WsConnection<Ws>::close(Closed done) {
    ws.async_close(websocket::close_reason{}, [self = this->shared_from_this(), done = std::move(done)](error_code ec) {
        if (ec) return done(ec.message());
        done(std::nullopt);
    });
}

// Drops the TCP socket without a closing handshake. Operations still pending finish with an error,
// so their callbacks run and report it.
template <class Ws>
void WsConnection<Ws>::abort() {
    error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
}

}  // namespace netclient::lobby::detail::ws
