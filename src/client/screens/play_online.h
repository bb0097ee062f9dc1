// The two match entry points of the menu: the reset of the match facts
// before any match is started, and the start of an online search.
//
//   client::screens::reset_for_match(info.get(), view.get());
//   client::screens::play_online(commands, lobby ? &lobby.get() : nullptr, view.get(), *launch, *game, *store, time->now());
#pragma once

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "engine/commands.h"
#include "engine/time.h"

namespace client::screens {

// Empties the line-up and the loading, makes the outcome undecided, clears
// the rejoin and joined flags, sets the seat to 0 and clears the notice.
void reset_for_match(net::MatchInfo& info, net::LobbyView& view);

// Stamps the search's start. Without a link it opens one to the launch
// options' lobby, greets it and inserts it (the lobby's welcome then brings
// the "queue"); with one it sends "hello" and "queue" with the profile's
// bot-fill time. A link that has ended is replaced by a new one.
void play_online(engine::Commands& commands, net::LobbyLink* link, net::LobbyView& view,
                 const config::Launch& launch, const config::Game& game, const net::ProfileStore& store,
                 engine::Duration now);

}  // namespace client::screens
