// The engine plugin that connects the client to the network: the match-event
// message, the timeline, the match facts and the lobby view, and the
// per-frame systems that poll the links. Everything runs on the main thread
// and nothing waits: a link is polled once per frame.
//
//   app.add_plugin(client::net::NetPlugin{});
//
// The game poll is where the match flow turns: a welcome fills MatchInfo and
// turns the view to the local seat; a lost connection goes to Results when
// the outcome is known, else rejoins through the lobby from Connecting or
// InGame, else back to the Menu with a notice; a kick goes to the Menu.
#pragma once

#include <cstdint>

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/net/game_link.h"
#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "client/view/rotation.h"
#include "engine/app.h"
#include "engine/time.h"
#include "netclient/timeline/timeline.h"

namespace client::net {

using netclient::timeline::Timeline;

// How long the connecting screen shows at least.
inline constexpr engine::Duration connecting_at_least = std::chrono::milliseconds(1500);

// Notices of the game connection.
inline constexpr const char* lost_notice = "Lost the connection to the game server.";
inline constexpr const char* fingerprint_notice = "This client's game data differs from the server's.";

struct NetPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Once per frame while a GameLink exists.
void pump_game(engine::Commands commands, engine::ResMut<GameLink> link, engine::ResMut<Timeline> timeline,
               engine::ResMut<MatchInfo> info, engine::ResMut<LobbyView> view,
               engine::ResMut<view::ViewRotation> rotation, engine::MessageWriter<GameEvent> events,
               engine::Res<config::Game> game, engine::Res<config::Launch> launch,
               const engine::State<states::AppState>& state, engine::NextState<states::AppState>& next,
               engine::OptResMut<LobbyLink> lobby, engine::Res<ProfileStore> store, engine::Res<engine::Time> time);

// Every frame: moves the play clock by the last frame's duration.
void advance_timeline(engine::ResMut<Timeline> timeline, engine::Res<config::Game> game,
                      engine::OptRes<GameLink> link, engine::Res<engine::Time> time);

// On every entry into Connecting.
void begin_connecting(engine::Commands commands, engine::ResMut<MatchInfo> info, engine::Res<engine::Time> time);

// Every frame in Connecting: on to InGame once the server has welcomed this
// client and the screen has shown for connecting_at_least.
void finish_connecting(engine::OptRes<Loading> loading, engine::Res<MatchInfo> info, engine::Res<engine::Time> time,
                       engine::NextState<states::AppState>& next);

// Ticks per second of play: the tick rate times the server's speed, at
// least 0.01 (a NaN speed counts as 0.01, as the host loop counts it; an
// infinite one as the largest float).
double play_rate(std::uint32_t tick_rate, float speed);

// The quarter turns that show the seat's base where seat 0's lies.
std::uint32_t turns_for(std::uint8_t seat);

}  // namespace client::net
