#include "netclient/lobby/ws_connection.h"

namespace netclient::lobby::detail::ws {

void open_tls(net::io_context& io, std::shared_ptr<ssl::context> tls, const Url& url, const ClientOptions& options,
              Connection::Opened done) {
    auto c = std::make_shared<WsConnection<TlsWs>>(io, std::move(tls));
    c->start(url, options, std::move(done));
}

}  // namespace netclient::lobby::detail::ws
