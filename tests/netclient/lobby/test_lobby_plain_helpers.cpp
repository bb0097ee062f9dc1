// The test lobby's plain (ws) connections.
#include "test_lobby_stream.h"
#include "test_lobby_stream_io.h"

namespace test_lobby {

std::shared_ptr<Served> serve_plain(TestLobby::Impl& lobby, int generation, boost::asio::ip::tcp::socket socket) {
    return std::make_shared<stream::ServedOn<stream::PlainWs>>(lobby, generation, std::move(socket));
}

}  // namespace test_lobby
