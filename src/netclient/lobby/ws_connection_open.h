// The opening steps after the connect (the TLS handshake with its host
// check, then the WebSocket upgrade), included where they are instantiated:
// connection_plain.cpp for the plain stream, connection_tls_secure.cpp and
// connection_tls_upgrade.cpp for TLS.
#pragma once

#include "netclient/lobby/ws_connection.h"

namespace netclient::lobby::detail::ws {

template <class Ws>
void WsConnection<Ws>::secure(const Url& url, const ClientOptions& options, Opened done) {
    if constexpr (std::is_same_v<Ws, TlsWs>) {
        SSL* ssl = ws.next_layer().native_handle();
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        // The certificate must name the host we meant to reach: by its
        // address for an address, else by name, which SNI also carries.
        const bool ip = is_ip_literal(url.host);
        const int named = ip ? X509_VERIFY_PARAM_set1_ip_asc(param, url.host.c_str())
                             : X509_VERIFY_PARAM_set1_host(param, url.host.c_str(), url.host.size());
        if (named != 1 || (!ip && SSL_set_tlsext_host_name(ssl, url.host.c_str()) != 1))
            return done(core::unexpected(connection_error("could not set the host name to check: " + url.host)));
        beast::get_lowest_layer(ws).expires_after(options.handshake_timeout);
        ws.next_layer().async_handshake(
            ssl::stream_base::client, [self = this->shared_from_this(), url, options, done = std::move(done)](
                                          error_code ec) mutable {
                if (ec) return done(core::unexpected(connection_error(self->tls_failure(ec))));
                self->upgrade(url, options, std::move(done));
            });
    } else {
        upgrade(url, options, std::move(done));
    }
}

template <class Ws>
std::string WsConnection<Ws>::tls_failure(const error_code& ec) {
    std::string what = ec.message();
    if constexpr (std::is_same_v<Ws, TlsWs>) {
        const long verdict = SSL_get_verify_result(ws.next_layer().native_handle());
        if (verdict != X509_V_OK) what += std::string(": ") + X509_verify_cert_error_string(verdict);
    }
    return what;
}

template <class Ws>
void WsConnection<Ws>::upgrade(const Url& url, const ClientOptions& options, Opened done) {
    // From here on the WebSocket layer keeps its own time limits.
    beast::get_lowest_layer(ws).expires_never();
    websocket::stream_base::timeout limits = websocket::stream_base::timeout::suggested(beast::role_type::client);
    limits.handshake_timeout = options.handshake_timeout;
    ws.set_option(limits);
    // The standard upgrade headers and nothing else.
    ws.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.erase(beast::http::field::user_agent); }));
    ws.read_message_max(options.max_message_bytes);
    ws.async_handshake(url.host_header(), url.target,
                       [self = this->shared_from_this(), done = std::move(done)](error_code ec) mutable {
                           if (ec) return done(core::unexpected(connection_error(ec.message())));
                           done(std::shared_ptr<Connection>(self));
                       });
}

}  // namespace netclient::lobby::detail::ws
