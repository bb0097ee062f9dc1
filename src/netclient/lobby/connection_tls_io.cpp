// The TLS connection's writing and closing, compiled apart from its opening
// steps (connection_tls.cpp) and its reading (connection_tls_read.cpp) to
// keep each compile short.
#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_io.h"

namespace netclient::lobby::detail::ws {

template void WsConnection<TlsWs>::send(const protocol::lobby::ClientRequest&, Connection::Sent);
template void WsConnection<TlsWs>::close(Connection::Closed);
template void WsConnection<TlsWs>::abort();

}  // namespace netclient::lobby::detail::ws
