// The test lobby's TLS connections: the test's operations, compiled apart
// from the handshakes (test_lobby_tls_helpers.cpp) and the reading
// (test_lobby_tls_read_helpers.cpp).
#include "test_lobby_stream.h"
#include "test_lobby_stream_io.h"

namespace test_lobby::stream {

template void ServedOn<TlsWs>::write(std::string, bool, std::function<void()>);
template void ServedOn<TlsWs>::ping(std::function<void()>);
template void ServedOn<TlsWs>::close(std::function<void()>);
template void ServedOn<TlsWs>::end_stream();
template void ServedOn<TlsWs>::reset();

}  // namespace test_lobby::stream
