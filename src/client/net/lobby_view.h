// What the lobby has told this client, as the menus and the hero select show
// it. Only the lobby traffic (lobby.h) and the game poll's notices write it;
// the menu stamps `queued_since`, sets `accepted_self` and clears `notice`.
//
// Names, heroes and seats in here are the lobby's text and bytes: draw them
// as plain text, and resolve a hero only through the game data (hero_named).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "engine/time.h"
#include "protocol/game.h"

namespace client::net {

struct HeroSelectView {
    engine::Duration started{0};  // monotonic, when the update arrived
    float seconds = 0;            // how long the pick lasts
    std::uint8_t seat = 0;        // the player's seat
    std::vector<protocol::game::SeatInfo> lineup;

    std::optional<protocol::game::SeatInfo> seat_info(std::uint8_t seat) const;
    bool operator==(const HeroSelectView&) const = default;
};

struct FoundView {
    engine::Duration at{0};  // monotonic, when the match was found
    float seconds = 0;       // how long the player has to accept
    std::uint32_t humans = 0;
    bool operator==(const FoundView&) const = default;
};

struct LobbyView {
    std::vector<std::string> heroes;  // the heroes the lobby offers
    std::optional<std::string> notice;
    std::optional<HeroSelectView> hero_select;
    std::optional<engine::Duration> queued_since;
    std::optional<FoundView> found;
    std::uint32_t accepted = 0;
    std::uint32_t humans = 0;
    bool accepted_self = false;

    // The running hero select's line-up entry of a seat; none without a hero
    // select or without that seat.
    std::optional<protocol::game::SeatInfo> seat_info(std::uint8_t seat) const;
    bool operator==(const LobbyView&) const = default;
};

// The game data's hero of that name (the data's key); none for an absent or
// unknown name.
const data::model::progression::Hero* hero_named(const data::model::GameData& data,
                                                 const std::optional<std::string>& name);

}  // namespace client::net
