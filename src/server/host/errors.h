// The errors of a dedicated game server that registers with the matchmaker
// and hosts the matches it is given. That server runs outside this program;
// the kinds and their texts are kept here so that both speak alike.
#pragma once

#include <string>
#include <variant>

#include "server/net/net_server.h"
#include "server/session.h"

namespace server::control {

struct ControlError {
    struct Connection {
        std::string what;  // the WebSocket layer's error
    };
    struct BadMessage {
        std::string what;  // the JSON reader's error
    };
    struct Closed {};
    struct TokenHeader {};

    std::variant<Connection, BadMessage, Closed, TokenHeader> value;

    // "matchmaker connection: {}", "matchmaker message: {}", "the matchmaker
    // closed the connection", "the server token cannot be sent as a header".
    std::string message() const;
};

}  // namespace server::control

namespace server::serve {

struct ServeError {
    struct Net {
        net::NetError error;
    };
    struct Control {
        control::ControlError error;
    };
    struct Session {
        session::SessionError error;
    };
    struct Fingerprint {
        std::string what;
    };
    struct Refused {
        std::string reason;
    };
    struct Thread {
        std::string what;
    };

    std::variant<Net, Control, Session, Fingerprint, Refused, Thread> value;

    // The wrapped error's own text for Net, Control and Session; "could not
    // fingerprint the game data: {}", "the matchmaker refused this server:
    // {}", "the match thread failed: {}".
    std::string message() const;
};

}  // namespace server::serve
