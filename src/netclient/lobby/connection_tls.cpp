// The TLS connection's first steps (resolving and connecting); the
// handshakes and the conversation are compiled apart
// (connection_tls_secure.cpp, connection_tls_upgrade.cpp and the _io and
// _read files) to keep each compile short.
#include "netclient/lobby/ws_connection.h"

namespace netclient::lobby::detail::ws {

void open_tls(net::io_context& io, std::shared_ptr<ssl::context> tls, const Url& url, const ClientOptions& options,
              Connection::Opened done) {
    auto c = std::make_shared<WsConnection<TlsWs>>(io, std::move(tls));
    c->start(url, options, std::move(done));
}

}  // namespace netclient::lobby::detail::ws
