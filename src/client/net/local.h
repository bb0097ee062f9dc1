// A match against bots hosted inside this process: a match server on a
// thread of its own (ended and joined by `stop_servers`), bound to the loopback address, which the
// client then joins over UDP with a connect token it makes itself, exactly
// as it joins a remote server.
//
//   auto started = client::net::local::start(data, seat, name, hero, speed, reveal_all);
//   if (started) auto link = GameLink::open(started->token, now);
//
// The token key is drawn afresh for every start and lives only in memory,
// shared by the server and the token maker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "netcode/address.h"
#include "netcode/token.h"
#include "protocol/game.h"
#include "server/host/host.h"
#include "server/session.h"

namespace client::net::local {

// Every local match has this match id.
inline constexpr std::uint64_t match_id = 1;
inline constexpr std::uint64_t token_expiry_s = 300;
inline constexpr std::int32_t token_timeout_s = 30;

struct Started {
    netcode::token::ConnectToken token;  // secret: never logged
    server::session::Lineup lineup;      // seats, match id, seed
    std::uint64_t frame_stride = 1;
    netcode::Address address;  // where the server listens
};

// One seat per player of the rules: the launch seat is the player, every
// other seat the bot "Bot {s + 1}" with the hero at (s modulo the hero
// count) of the data's heroes in ascending name order. Fails with "the game
// data defines no heroes" when a bot seat has no hero to take.
core::Result<std::vector<protocol::game::SeatInfo>, std::string> lineup(const data::model::GameData& data,
                                                                        std::uint8_t seat, const std::string& name,
                                                                        const std::string& hero);

// Frames sent every this many ticks: max(ceil(speed), 1); NaN counts as 1,
// a huge speed saturates.
std::uint64_t frame_stride(float speed);

// The host loop's loading wait: negative or NaN gives 0, a huge one saturates.
server::host::Nanos load_wait(float seconds);

// Builds the line-up and the session, binds the server to 127.0.0.1 with a
// port the system chooses, starts the server thread and makes the token.
// On success the server thread is running; a failure after the thread
// started leaves it to end by its own waits.
core::Result<Started, std::string> start(data::model::GameData data, std::uint8_t seat, const std::string& name,
                                         const std::string& hero, float speed, bool reveal_all);

// Asks every server still running to end its match (it disconnects its
// players at its next pass) and waits for their threads. The client calls
// it before it exits; it also runs as the program's statics are destroyed.
void stop_servers();

// Server threads started by start() that have not ended yet.
std::size_t running_servers();

}  // namespace client::net::local
