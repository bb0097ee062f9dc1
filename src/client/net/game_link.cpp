/*
 * Carries calls from the GameLink resource through the GameConnection interface to the game
 * client. ClientConnection passes results on unchanged, while GameLink reduces a failed send or
 * loading report to a warning.
 */
#include "client/net/game_link.h"

#include "logging/logging.h"

namespace client::net {

namespace game = netclient::game;

game::GameResult<std::vector<game::Incoming>> ClientConnection::update(double elapsed_s) {
    return client_->update(elapsed_s);
}

game::GameResult<std::uint32_t> ClientConnection::send(const sim::command::Command& command) {
    return client_->send(command);
}

game::GameResult<std::monostate> ClientConnection::report_loading(std::uint8_t percent) {
    return client_->report_loading(percent);
}

core::Result<GameLink, std::string> GameLink::open(const netcode::token::ConnectToken& token, engine::Duration now) {
    auto client = game::GameClient::connect(token);
    if (!client) return core::unexpected(client.error().message());
    GameLink link;
    link.connection = std::make_unique<ClientConnection>(std::move(*client));
    // Left at zero, it would name the clock's origin as the previous poll instead of this moment.
    link.last_poll = now;
    return link;
}

void GameLink::send(const sim::command::Command& command) {
    // A default-constructed link has no connection; orders and loading reports given to it are
    // dropped without a warning.
    if (!connection) return;
    auto sent = connection->send(command);
    if (!sent) logging::warn("client::net", "could not send a command: " + sent.error().message());
}

void GameLink::report_loading(std::uint8_t percent) {
    if (!connection) return;
    auto sent = connection->report_loading(percent);
    if (!sent) logging::warn("client::net", "could not report loading: " + sent.error().message());
}

}  // namespace client::net
