// The plain connection's opening; its conversation is compiled apart
// (connection_plain_io.cpp).
#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_open.h"

namespace netclient::lobby::detail::ws {

void open_plain(net::io_context& io, const Url& url, const ClientOptions& options, Connection::Opened done) {
    auto c = std::make_shared<WsConnection<PlainWs>>(io);
    c->start(url, options, std::move(done));
}

}  // namespace netclient::lobby::detail::ws
