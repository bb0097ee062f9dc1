#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_io.h"

namespace netclient::lobby::detail::ws {

void open_plain(net::io_context& io, const Url& url, const ClientOptions& options, Connection::Opened done) {
    auto c = std::make_shared<WsConnection<PlainWs>>(io);
    c->start(url, options, std::move(done));
}

}  // namespace netclient::lobby::detail::ws
