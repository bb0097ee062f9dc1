// The client's side of the lobby conversation above the link: the greeting,
// and the per-frame system that applies what the lobby sent to the lobby
// view, the match facts, the profile and the application state. On
// "connect" it opens the game link with the token the lobby handed over.
//
// The token text is a secret (it holds the packet keys): nothing here logs
// it, and a notice carries only the error's own text.
#pragma once

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "engine/system.h"
#include "engine/state.h"
#include "engine/time.h"

namespace client::net {

inline constexpr const char* dropped_notice = "You left the queue.";
inline constexpr const char* waiting_notice = "Waiting for a free game server";
inline constexpr const char* silent_notice =
    "The lobby did not answer. Online play needs a lobby server; practice against bots works on this computer.";
// How long a search waits for the lobby's "welcome" before it gives up.
inline constexpr engine::Duration welcome_within = std::chrono::seconds(15);

// Sends "hello": the launch name, the profile's player id (absent when it
// has none), the protocol version and the data fingerprint. False when the
// link has ended.
bool hello(LobbyLink& link, const config::Launch& launch, const config::Game& game, const ProfileStore& store);

// Once per frame while a LobbyLink exists: every pending event, in order.
// A link that closes ends any search and found match; before the lobby's
// welcome the notice says the lobby could not be reached. A search that has
// heard no welcome within welcome_within drops the link with silent_notice.
void pump_lobby(engine::Commands commands, engine::ResMut<LobbyLink> link, engine::ResMut<LobbyView> view,
                engine::ResMut<MatchInfo> info, engine::ResMut<ProfileStore> store,
                const engine::State<states::AppState>& state, engine::NextState<states::AppState>& next,
                engine::Res<engine::Time> time);

}  // namespace client::net
