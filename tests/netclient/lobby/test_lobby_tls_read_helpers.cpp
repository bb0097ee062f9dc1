// The test lobby's TLS connections: reading, compiled apart from the test's
// operations (test_lobby_tls_io_helpers.cpp).
#include "test_lobby_stream.h"
#include "test_lobby_stream_io.h"

namespace test_lobby::stream {

template void ServedOn<TlsWs>::read();

}  // namespace test_lobby::stream
