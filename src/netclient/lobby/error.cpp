#include "netclient/lobby/error.h"

namespace netclient::lobby {

std::string LobbyError::message() const {
    struct Text {
        std::string operator()(const Connection& c) const { return "lobby connection: " + c.what; }
        std::string operator()(const Message& m) const { return "lobby message: " + m.what; }
        std::string operator()(const Closed&) const { return "the lobby closed the connection"; }
    };
    return std::visit(Text{}, value);
}

}  // namespace netclient::lobby
