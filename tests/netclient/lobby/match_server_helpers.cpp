#include "match_server.h"

#include <gtest/gtest.h>

#include <chrono>

#include "protocol/ticket.h"
#include "scene.h"
#include "server/host/host.h"
#include "server/session.h"

namespace test_lobby {

using namespace std::chrono_literals;

MatchServer::MatchServer(std::uint64_t match_id, const std::vector<protocol::game::SeatInfo>& lineup)
    : match_id_(match_id), key_(netcode::crypto::random_key()) {
    auto session = server::session::Session::create(server_test::default_data(), {lineup, match_id, 5}, 1);
    if (!session) {
        error_ = session.error().message();
        return;
    }
    auto net = server::net::NetServer::bind(netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key_, 4);
    if (!net) {
        error_ = net.error().message();
        return;
    }
    net_ = std::move(*net);
    // A seat nobody takes holds the start up for a second at most; once the
    // players have gone the match ends a moment later.
    const server::host::HostSettings settings{1s, 500ms, 100ms, 100ms, 1.0f};
    host_ = std::thread([this, s = std::make_shared<server::session::Session>(*std::move(session)), settings] {
        server::host::SteadyClock clock;
        auto hosted = server::host::host(*net_, std::move(*s), settings, clock);
        EXPECT_TRUE(hosted) << hosted.error().message();
    });
}

MatchServer::~MatchServer() {
    if (host_.joinable()) host_.join();
}

netcode::token::ConnectToken MatchServer::token(std::uint8_t seat, std::uint64_t client_id) const {
    // A client that vanishes without a word is dropped soon.
    auto token = protocol::ticket::seat_token({net_->address(), match_id_, seat, client_id, 60, 2}, key_);
    EXPECT_TRUE(token) << (token ? "" : token.error());
    return token ? *token : netcode::token::ConnectToken{};
}

}  // namespace test_lobby
