#pragma once

// The facts of the current match, read by most battle, HUD, audio and screen
// systems. The lobby traffic, the local start and the server's welcome fill it;
// the menu resets it before a new match.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "protocol/game.h"

namespace client::net {

// Whether the match is over and, when it is, who won (none for a draw or a
// match that ended without a winner).
struct Outcome {
    bool decided = false;
    std::optional<std::uint8_t> winner;

    static Outcome undecided() { return {}; }
    static Outcome won_by(std::optional<std::uint8_t> seat) { return {true, seat}; }
    bool operator==(const Outcome&) const = default;
};

struct MatchInfo {
    std::vector<protocol::game::SeatInfo> lineup;  // name, seat, bot flag, hero
    std::uint64_t match_id = 0;
    std::map<std::uint8_t, std::uint8_t> loading;  // seat -> percent, as last announced
    Outcome outcome;
    bool rejoin = false;  // greeting the lobby again after losing the game connection
    bool joined = false;  // the server has welcomed this client into the current match
    std::uint8_t seat = 0;  // the local player's seat

    // The line-up entry of a seat, found by its seat number; none when the
    // line-up has no such seat. Seats come from the network as any byte, so
    // nothing indexes the line-up with one.
    std::optional<protocol::game::SeatInfo> seat_info(std::uint8_t seat) const;
};

// The first entry of `lineup` for the seat, or none.
std::optional<protocol::game::SeatInfo> find_seat(const std::vector<protocol::game::SeatInfo>& lineup,
                                                  std::uint8_t seat);

}  // namespace client::net
