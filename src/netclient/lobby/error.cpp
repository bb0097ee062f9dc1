/*
 * Turns the error variant into text, either prefixed with the kind of failure or bare.
 */
#include "netclient/lobby/error.h"

namespace netclient::lobby {

std::string LobbyError::message() const {
    struct Text {
        std::string operator()(const Connection& c) const { return "lobby connection: " + c.what; }
        std::string operator()(const Message& m) const { return "lobby message: " + m.what; }
        std::string operator()(const Closed&) const { return "the lobby closed the connection"; }
    };
    // The visitor must accept every alternative, so a new one does not compile until `Text` has
    // words for it.
    return std::visit(Text{}, value);
}

std::optional<std::string> LobbyError::cause() const {
    if (const auto* c = std::get_if<Connection>(&value)) return c->what;
    if (const auto* m = std::get_if<Message>(&value)) return m->what;
    return std::nullopt;
}

}  // namespace netclient::lobby
