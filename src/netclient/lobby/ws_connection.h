// The WebSocket connection over one stream type: plain (connection_plain*.cpp)
// or TLS (connection_tls*.cpp). Each is instantiated in translation units of
// its own, a few steps apiece, because Beast's composed operations over a
// stream are the heaviest compile of the network client; connection.cpp
// chooses between them.
//
// Private to connection*.cpp.
#pragma once

#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <memory>
#include <string>
#include <type_traits>

#include "netclient/lobby/connection.h"
#include "netclient/lobby/url.h"

namespace netclient::lobby::detail::ws {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

inline LobbyError connection_error(std::string what) { return LobbyError{LobbyError::Connection{std::move(what)}}; }

// The lobby closing the conversation, as opposed to the connection failing.
inline bool ended_by_lobby(const error_code& ec) {
    return ec == websocket::error::closed || ec == net::error::eof || ec == ssl::error::stream_truncated;
}

inline bool is_ip_literal(const std::string& host) {
    error_code ec;
    (void)net::ip::make_address(host, ec);
    return !ec;
}

template <class Ws>
class WsConnection final : public Connection, public std::enable_shared_from_this<WsConnection<Ws>> {
public:
    // The TLS context must outlive the stream that uses it, so it is the
    // first member.
    std::shared_ptr<ssl::context> tls;
    Ws ws;
    beast::flat_buffer in;
    std::string out;

    WsConnection(net::io_context& io, std::shared_ptr<ssl::context> ctx) requires std::is_same_v<Ws, TlsWs>
        : tls(std::move(ctx)), ws(io, *tls) {}
    explicit WsConnection(net::io_context& io) requires std::is_same_v<Ws, PlainWs> : ws(io) {}

    // The conversation's operations, defined in ws_connection_io.h and
    // compiled apart from the opening steps (connection_plain_io.cpp;
    // connection_tls_read.cpp and connection_tls_io.cpp).
    void recv(Received done) override;
    void send(const protocol::lobby::ClientRequest& request, Sent done) override;
    void close(Closed done) override;
    void abort() override;

    // The steps of opening, each handing on to the next.
    void start(const Url& url, const ClientOptions& options, Opened done) {
        auto resolver = std::make_shared<tcp::resolver>(ws.get_executor());
        resolver->async_resolve(
            url.host, std::to_string(url.port),
            [self = this->shared_from_this(), resolver, url, options, done = std::move(done)](
                error_code ec, tcp::resolver::results_type results) mutable {
                if (ec) return done(core::unexpected(connection_error("could not resolve " + url.host + ": " + ec.message())));
                if (results.empty()) return done(core::unexpected(connection_error(url.host + " has no address")));
                // Every address in order; the first that connects is kept, and
                // when none does, the last error is reported.
                beast::get_lowest_layer(self->ws).async_connect(
                    results, [self, url, options, done = std::move(done)](error_code ec, const tcp::endpoint&) mutable {
                        if (ec) return done(core::unexpected(connection_error(ec.message())));
                        self->secure(url, options, std::move(done));
                    });
            });
    }

    // The later steps, defined in ws_connection_open.h: for the TLS stream
    // each is compiled apart (connection_tls_secure.cpp,
    // connection_tls_upgrade.cpp), since the TLS and WebSocket handshakes are
    // the heaviest instantiations of the connection.
    void secure(const Url& url, const ClientOptions& options, Opened done);
    // The layer's text, and for a refused certificate also why it was
    // refused (not trusted, another host's, expired).
    std::string tls_failure(const error_code& ec);
    void upgrade(const Url& url, const ClientOptions& options, Opened done);
};

extern template void WsConnection<TlsWs>::secure(const Url&, const ClientOptions&, Connection::Opened);
extern template std::string WsConnection<TlsWs>::tls_failure(const error_code&);
extern template void WsConnection<TlsWs>::upgrade(const Url&, const ClientOptions&, Connection::Opened);
extern template void WsConnection<TlsWs>::recv(Connection::Received);
extern template void WsConnection<TlsWs>::send(const protocol::lobby::ClientRequest&, Connection::Sent);
extern template void WsConnection<TlsWs>::close(Connection::Closed);
extern template void WsConnection<TlsWs>::abort();
extern template void WsConnection<PlainWs>::recv(Connection::Received);
extern template void WsConnection<PlainWs>::send(const protocol::lobby::ClientRequest&, Connection::Sent);
extern template void WsConnection<PlainWs>::close(Connection::Closed);
extern template void WsConnection<PlainWs>::abort();

// Resolves, connects and upgrades a plain connection (connection_plain.cpp).
void open_plain(net::io_context& io, const Url& url, const ClientOptions& options, Connection::Opened done);
// The same over TLS with this context (connection_tls.cpp).
void open_tls(net::io_context& io, std::shared_ptr<ssl::context> tls, const Url& url, const ClientOptions& options,
              Connection::Opened done);

}  // namespace netclient::lobby::detail::ws
