// The profile page (the emblem on its crest, the player's name, the last
// match of this session and features that only online accounts would
// bring) and the store page, which says nothing is for sale. Both are
// built once with the home shell's pages; only their emblem images follow
// the profile afterwards (emblem.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/config/game.h"
#include "client/hud/icon/icons.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "ui/node.h"

namespace client::screens::account {

// What the profile page shows besides the data and the match.
struct ProfileLooks {
    engine::Handle<hud::icon::IconMaterial> emblem;
    std::string player;
    engine::Handle<hud::icon::IconMaterial> lock;
    // The player left the last match before its end (the ledger's flag).
    bool left = false;
};

// How the last match ended for this client: 2 left by the local player, 1
// won by a seat, 0 over without a winner known here.
std::uint8_t end_of(const net::MatchInfo& info, bool left);

// The outcome line of the last-match card and its colour.
struct Outcome {
    std::string_view text;
    ui::Color colour;
};
Outcome outcome_line(std::uint8_t end, std::optional<std::uint8_t> winner, std::uint8_t local);

// The bar colour of a seat's row: the own blue for the local seat, else
// the seat's colour (by seat number modulo 4).
ui::Color bar_colour(std::uint8_t seat, std::uint8_t local);

void profile_page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                  const Fonts& fonts, const config::Game& game, const net::MatchInfo& info, const ProfileLooks& looks);
void banner(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
            const Fonts& fonts, const ProfileLooks& looks);
void crest(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
           engine::Handle<hud::icon::IconMaterial> emblem);
void last_match(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                const Fonts& fonts, const config::Game& game, const net::MatchInfo& info, bool left);
void seat_line(engine::Commands& commands, engine::Entity parent, const Fonts& fonts, const config::Game& game,
               const protocol::game::SeatInfo& seat, std::uint8_t local);
// A card for a feature that needs online accounts; the cards of one row
// share its width.
void later(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
           const Fonts& fonts, std::string_view title, std::string_view text,
           engine::Handle<hud::icon::IconMaterial> lock);
void store_page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                const Fonts& fonts, engine::Handle<hud::icon::IconMaterial> lock);

inline constexpr std::string_view no_match_yet =
    "No match played yet. Your last match shows here until you close the game.";

}  // namespace client::screens::account
