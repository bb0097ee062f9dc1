// The connecting screen: between the lobby's connect (or the start of a
// local match) and the battle, a title, the mode line, a hero card per seat
// of the match and a tip. A rejoin shows the same screen titled
// "RECONNECTING". The seat cards appear once the server has sent the
// match's players, and again whenever their number changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "engine/engine.h"
#include "render/image.h"

namespace client::screens::lobby {

// On the connecting screen's row of seat cards: how many players it was
// filled for (a new row counts as filled for none).
struct SeatCards {
    std::size_t filled = 0;
};

// "RECONNECTING" while rejoining, else "LOADING THE BATTLE".
const char* connecting_title(const net::MatchInfo& info);

// On entering Connecting.
void connecting(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<Fonts> fonts,
                engine::Res<theme::chisel::Chisels> chisels, engine::Res<theme::backdrop::Backdrops> backdrops);

// Every frame in Connecting: the row's hero cards, one per player.
void loading_cards(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<config::Game> game,
                   engine::Res<Fonts> fonts, engine::Res<theme::chisel::Chisels> chisels,
                   engine::ResMut<engine::Assets<::render::Image>> images,
                   engine::Query<engine::Entity, SeatCards, engine::Opt<const engine::Children>> rows);

}  // namespace client::screens::lobby
