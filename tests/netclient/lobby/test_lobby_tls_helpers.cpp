// The test lobby's TLS (wss) connections, with the lobby's certificate.
#include "test_lobby_stream.h"

namespace test_lobby {

std::shared_ptr<Served> serve_tls(TestLobby::Impl& lobby, int generation, boost::asio::ip::tcp::socket socket) {
    return std::make_shared<stream::ServedOn<stream::TlsWs>>(lobby, generation, std::move(socket), *lobby.tls);
}

}  // namespace test_lobby
