// A headless player for automated runs against a game server: it joins with
// a connect token, reports itself loaded, answers every frame with a few
// simple orders (choose a card, walk the avatar to a pedestal, level up,
// send the army to the map centre) and returns a tally once the match is
// decided. No window and no engine.
//
//   auto outcome = netclient::scripted::play_match(token, data, 600.0);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "netclient/game/game_client.h"
#include "netclient/lobby/error.h"
#include "netcode/token.h"
#include "protocol/frame.h"
#include "protocol/game.h"
#include "protocol/ticket.h"
#include "sim/command.h"

namespace netclient::scripted {

struct MatchOutcome {
    std::optional<protocol::game::Welcome> welcome;  // the last one the server sent
    std::uint64_t frames = 0;
    std::uint64_t events = 0;
    std::uint64_t last_tick = 0;  // of the last frame; 0 without one
    std::uint32_t commands = 0;   // sent successfully
    std::optional<std::uint8_t> winner;
};

// The earliest ticks of the throttled orders.
struct Pacing {
    std::uint64_t next_walk = 0;
    std::uint64_t next_level_up = 0;
    std::uint64_t next_attack = 0;
    bool operator==(const Pacing&) const = default;
};

struct ScriptError {
    struct LobbyFailed {
        lobby::LobbyError error;
    };
    struct GameFailed {
        game::GameError error;
    };
    struct TicketFailed {
        protocol::ticket::TicketError error;
    };
    struct Fingerprint {
        std::string what;
    };
    struct Refused {
        std::string reason;
    };
    struct Dropped {};
    struct Unexpected {
        std::string what;
    };
    struct Kicked {
        std::string reason;
    };
    struct Lost {};
    struct Timeout {
        double limit_s = 0;
    };
    struct Thread {
        std::string what;
    };

    std::variant<LobbyFailed, GameFailed, TicketFailed, Fingerprint, Refused, Dropped, Unexpected, Kicked, Lost,
                 Timeout, Thread>
        value;

    std::string message() const;
    // LobbyFailed and GameFailed pass on their inner error's cause, Thread
    // gives the worker's failure; the others have none.
    std::optional<std::string> cause() const;
};

struct Plan {
    Pacing pacing;
    // The card choice, the walk, the level-up, the attack-move, each if due.
    std::vector<sim::command::Command> commands;
};

// The orders for one frame. Throttles count in ticks of the match's tick
// rate (the game data's, at least 1).
Plan plan(const data::model::GameData& data, const protocol::frame::Frame& frame, Pacing pacing);

// Time as the loop sees it, so tests can run it without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now_s() = 0;
    virtual void sleep_s(double seconds) = 0;
};

// Plays one match; blocks until it is decided, fails, or `limit_s` passes.
core::Result<MatchOutcome, ScriptError> play_match(const netcode::token::ConnectToken& token,
                                                   const data::model::GameData& data, double limit_s);
// The same over a connected game client and any clock.
core::Result<MatchOutcome, ScriptError> play_match(game::GameClient& client, const data::model::GameData& data,
                                                   double limit_s, Clock& clock);

}  // namespace netclient::scripted
