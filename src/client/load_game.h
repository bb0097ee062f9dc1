// Loading the game data into the client's Game: the data with its override
// files, its fingerprint, the map, the kind table and the shared world.
//
//   auto game = client::load_game("data", overrides);
//   if (!game) { std::cerr << "error: " << game.error() << '\n'; return 1; }
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "client/config/game.h"
#include "core/result.h"

namespace client {

// The first failure as its text: the loader's ("rules.match.players: ..."),
// the fingerprint's or the map's.
core::Result<config::Game, std::string> load_game(const std::filesystem::path& dir,
                                                  std::span<const std::filesystem::path> overrides);

}  // namespace client
