// The match server a lobby starts once it has made a match: a `NetServer` on
// 127.0.0.1 (port chosen by the system) with a token key the lobby knows, a
// `Session` with the match's id and line-up on the default content, and the
// host loop on a thread of its own. The lobby hands each seat a connect
// token whose user data is that seat's ticket.
//
//   test_lobby::MatchServer server(7, lineup);
//   auto token = server.token(1, 99);
//   lobby.send_text(... *protocol::ticket::token_to_text(token) ...);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "netcode/address.h"
#include "netcode/crypto.h"
#include "netcode/token.h"
#include "protocol/game.h"
#include "server/net/net_server.h"

namespace test_lobby {

class MatchServer {
public:
    // The waits are short, so that the server ends soon after its players
    // have gone; `error()` says why it did not start.
    MatchServer(std::uint64_t match_id, const std::vector<protocol::game::SeatInfo>& lineup);
    // Waits for the host loop, which ends once every human seat is empty.
    ~MatchServer();
    MatchServer(const MatchServer&) = delete;
    MatchServer& operator=(const MatchServer&) = delete;

    const std::string& error() const { return error_; }
    netcode::Address address() const { return net_->address(); }
    // A token for the seat, valid for a minute, naming this server.
    netcode::token::ConnectToken token(std::uint8_t seat, std::uint64_t client_id) const;

private:
    std::uint64_t match_id_ = 0;
    netcode::crypto::Key key_{};
    std::unique_ptr<server::net::NetServer> net_;
    std::thread host_;
    std::string error_;
};

}  // namespace test_lobby
