// The TLS connection's reading, compiled apart from its writing and closing
// (connection_tls_io.cpp).
#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_io.h"

namespace netclient::lobby::detail::ws {

template void WsConnection<TlsWs>::recv(Connection::Received);

}  // namespace netclient::lobby::detail::ws
