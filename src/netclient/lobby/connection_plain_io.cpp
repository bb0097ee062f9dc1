// The plain connection's reading, writing and closing, compiled apart from
// its opening (connection_plain.cpp) to keep each compile short.
#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_io.h"

namespace netclient::lobby::detail::ws {

template void WsConnection<PlainWs>::recv(Connection::Received);
template void WsConnection<PlainWs>::send(const protocol::lobby::ClientRequest&, Connection::Sent);
template void WsConnection<PlainWs>::close(Connection::Closed);
template void WsConnection<PlainWs>::abort();

}  // namespace netclient::lobby::detail::ws
