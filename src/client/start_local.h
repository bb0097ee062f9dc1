// Starts a match against bots inside this process and joins it: the entry
// point of the menu's local play and of the automation modes. Callers reset
// MatchInfo before calling it (screens/play_online.h, reset_for_match).
//
//   client::start_local(commands, *launch, *game, info.get(), next, time->now());
//
// On success a GameLink exists once the commands are applied, MatchInfo.seat
// is the launch seat and Connecting is entered; on failure the error
// "could not start a local match: {}" is logged and returned, and nothing
// else changes (the caller decides whether the program ends).
#pragma once

#include <string>
#include <variant>

#include "core/result.h"
#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/net/match_info.h"
#include "client/states/app_state.h"
#include "engine/commands.h"
#include "engine/state.h"
#include "engine/time.h"

namespace client {

core::Result<std::monostate, std::string> start_local(engine::Commands& commands, const config::Launch& launch,
                                                      const config::Game& game, net::MatchInfo& info,
                                                      engine::NextState<states::AppState>& next, engine::Duration now);

}  // namespace client
