// The TLS connection's handshake with its host check.
#include "netclient/lobby/ws_connection.h"
#include "netclient/lobby/ws_connection_open.h"

namespace netclient::lobby::detail::ws {

template void WsConnection<TlsWs>::secure(const Url&, const ClientOptions&, Connection::Opened);
template std::string WsConnection<TlsWs>::tls_failure(const error_code&);

}  // namespace netclient::lobby::detail::ws
