// The client's match connection as an engine resource: present exactly while
// the client has one. The game poll (net_plugin.h) drives it once per frame;
// every part that turns input into orders sends through it when it exists,
// and nothing when it does not.
//
//   auto link = client::net::GameLink::open(token, time.now());
//   if (!link) notice("Could not reach the game server: " + link.error());
//   else commands.insert_resource(std::move(*link));
//   ...
//   if (game_link) game_link->send(sim::command::Command{sim::command::Command::LevelUp{}});
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"
#include "engine/time.h"
#include "netclient/game/game_client.h"
#include "netcode/token.h"
#include "sim/command.h"

namespace client::net {

// What the link needs of the game client, so that tests can script what a
// poll returns and record what is sent.
class GameConnection {
public:
    virtual ~GameConnection() = default;
    virtual netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double elapsed_s) = 0;
    virtual netclient::game::GameResult<std::uint32_t> send(const sim::command::Command& command) = 0;
    virtual netclient::game::GameResult<std::monostate> report_loading(std::uint8_t percent) = 0;
};

// The real connection: a game client over UDP.
class ClientConnection final : public GameConnection {
public:
    explicit ClientConnection(std::unique_ptr<netclient::game::GameClient> client) : client_(std::move(client)) {}
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double elapsed_s) override;
    netclient::game::GameResult<std::uint32_t> send(const sim::command::Command& command) override;
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t percent) override;

private:
    std::unique_ptr<netclient::game::GameClient> client_;
};

struct GameLink {
    std::unique_ptr<GameConnection> connection;
    // Monotonic (the engine's time source): the previous poll, at first the
    // moment the link was opened.
    engine::Duration last_poll{0};
    // How much faster than real time the server ticks: the launch speed of a
    // local match, 1 online. The play clock runs at the tick rate times this.
    float speed = 1.0f;

    // Connects a game client with the token; the error is the game client's
    // display text. The token holds the packet keys: it is never logged.
    static core::Result<GameLink, std::string> open(const netcode::token::ConnectToken& token, engine::Duration now);

    // Failures are logged as warnings and not returned: a lost connection is
    // found by the next poll.
    void send(const sim::command::Command& command);
    void report_loading(std::uint8_t percent);
};

}  // namespace client::net
