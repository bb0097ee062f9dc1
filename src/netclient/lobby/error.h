// The failures of the lobby client, with the texts the player and the log see.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/result.h"

namespace netclient::lobby {

struct LobbyError {
    // The WebSocket layer failed: connecting, reading or writing.
    struct Connection {
        std::string what;
        bool operator==(const Connection&) const = default;
    };
    // A received text message is not a readable update.
    struct Message {
        std::string what;
        bool operator==(const Message&) const = default;
    };
    // The lobby sent a close frame, or the stream ended.
    struct Closed {
        bool operator==(const Closed&) const = default;
    };

    std::variant<Connection, Message, Closed> value;

    // "lobby connection: {}", "lobby message: {}", "the lobby closed the connection".
    std::string message() const;
    // The carried error's text; none for Closed.
    std::optional<std::string> cause() const;
    bool operator==(const LobbyError&) const = default;
};

template <class T>
using Lobbied = core::Result<T, LobbyError>;

}  // namespace netclient::lobby
