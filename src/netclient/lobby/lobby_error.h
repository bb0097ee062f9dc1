// The errors of the lobby client, shown with the texts players and logs see.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace netclient::lobby {

struct LobbyError {
    // The WebSocket layer failed: connecting, reading or writing.
    struct Connection {
        std::string what;
    };
    // A received text is not a readable update.
    struct Message {
        std::string what;
    };
    // The lobby sent a close message or the stream ended.
    struct Closed {};

    std::variant<Connection, Message, Closed> value;

    // "lobby connection: {}", "lobby message: {}", "the lobby closed the
    // connection".
    std::string message() const;
    // The carried error's text; none for Closed.
    std::optional<std::string> cause() const;
};

}  // namespace netclient::lobby
