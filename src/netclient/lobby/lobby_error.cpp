/*
 * Finds an error's text by testing the variant's alternatives in turn, with or without a prefix.
 */
#include "netclient/lobby/lobby_error.h"

namespace netclient::lobby {

std::string LobbyError::message() const {
    if (const auto* c = std::get_if<Connection>(&value)) return "lobby connection: " + c->what;
    if (const auto* m = std::get_if<Message>(&value)) return "lobby message: " + m->what;
    // Reached for `Closed`, and for any alternative added without a test above.
    return "the lobby closed the connection";
}

std::optional<std::string> LobbyError::cause() const {
    if (const auto* c = std::get_if<Connection>(&value)) return c->what;
    if (const auto* m = std::get_if<Message>(&value)) return m->what;
    return std::nullopt;
}

}  // namespace netclient::lobby
