// The social rail beside the front, modes and profile pages: who the player
// met in the last match, and friends and missions announced as features of
// online accounts. Built once with the home shell from the match facts of
// that moment; nothing in it takes a press or refreshes.
//
//   social::rail(commands, rail, chisels, fonts, game, info, friends_icon);
#pragma once

#include <string>

#include "client/config/game.h"
#include "client/hud/icon/icons.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "ui/node.h"

namespace client::screens::social {

// The dot colour of a seat (by seat number modulo 4).
ui::Color seat_colour(std::uint8_t seat);

// "{} (bot)" for a bot, else the plain name.
std::string player_line(const protocol::game::SeatInfo& seat);

// Spawns the panel into the rail node with its four blocks.
void rail(engine::Commands& commands, engine::Entity rail, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const config::Game& game, const net::MatchInfo& info, engine::Handle<hud::icon::IconMaterial> friends);

// The blocks, each appended to the panel.
void header(engine::Commands& commands, engine::Entity parent, const Fonts& fonts,
            engine::Handle<hud::icon::IconMaterial> friends);
void friends(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts);
void played_with(engine::Commands& commands, engine::Entity parent, const Fonts& fonts, const config::Game& game,
                 const net::MatchInfo& info);
void missions(engine::Commands& commands, engine::Entity parent, const Fonts& fonts);

inline constexpr std::string_view nobody_yet = "Players from your last match show here.";

}  // namespace client::screens::social
