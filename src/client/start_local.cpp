/*
 * Starts a local match as a chain of checks, each leaving early through `refuse`. What the caller
 * can see (the link, the seat and the next state) is touched only after the last call that can
 * fail. The started match yields the token with which the link is opened.
 */
#include "client/start_local.h"

#include <string>

#include "client/net/game_link.h"
#include "client/net/local.h"
#include "logging/logging.h"

namespace client {

namespace {

core::Result<std::monostate, std::string> refuse(const std::string& why) {
    std::string message = "could not start a local match: " + why;
    logging::error("client", message);
    return core::unexpected(std::move(message));
}

}  // namespace

core::Result<std::monostate, std::string> start_local(engine::Commands& commands, const config::Launch& launch,
                                                      const config::Game& game, net::MatchInfo& info,
                                                      engine::NextState<states::AppState>& next, engine::Duration now) {
    if (!game.world) return refuse("the game is not loaded");
    // Held by value, so moving it into the match below leaves `game` intact.
    data::model::GameData data = game.world->data();
    // A seat outside the match would make every seat a bot: a match nobody
    // joins, played out in the background to its end.
    if (launch.seat >= data.rules.match.players)
        return refuse("seat " + std::to_string(static_cast<unsigned>(launch.seat)) + " is not in the match");
    auto started = net::local::start(std::move(data), launch.seat, launch.name, launch.hero, launch.speed,
                                     launch.studio.has_value());
    if (!started) return refuse(started.error());
    auto link = net::GameLink::open(started->token, now);
    if (!link) return refuse(link.error());
    // Must come before the move, after which `link` no longer holds the connection.
    link->speed = launch.speed;
    commands.insert_resource(std::move(*link));
    info.seat = launch.seat;
    next.set(states::AppState::Connecting);
    return std::monostate{};
}

}  // namespace client
