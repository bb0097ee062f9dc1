// The TLS connection's WebSocket upgrade, the heaviest single step to
// instantiate, in a translation unit of its own.
#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_open.h"

namespace netclient::lobby::detail::ws {

template void WsConnection<TlsWs>::upgrade(const Url&, const ClientOptions&, Connection::Opened);

}  // namespace netclient::lobby::detail::ws
