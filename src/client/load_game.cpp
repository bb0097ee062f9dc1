/*
 * Runs the loading steps one after another and returns at the first that fails, so a Game is
 * handed out only when every step has succeeded.
 */
#include "client/load_game.h"

#include <memory>

#include "data/fingerprint.h"
#include "data/load.h"
#include "sim/map/map.h"

namespace client {

core::Result<config::Game, std::string> load_game(const std::filesystem::path& dir,
                                                  std::span<const std::filesystem::path> overrides) {
    auto loaded = data::load::load(dir, overrides);
    if (!loaded) return core::unexpected(loaded.error().message());
    // Where each value came from is for the data tools; the client drops it.
    data::model::GameData data = std::move(loaded->data);
    auto fingerprint = data::fingerprint::fingerprint(data);
    if (!fingerprint) return core::unexpected(fingerprint.error().message);
    auto map = sim::map::build(data);
    if (!map) return core::unexpected(map.error().message());
    config::Game game;
    game.kinds = protocol::kinds::Kinds::of(data);
    game.fingerprint = *fingerprint;
    // The data is moved away here, so the kind table, the fingerprint and the map must be taken
    // from it beforehand.
    game.world = std::make_shared<const sim::world::World>(std::move(data), std::move(*map));
    return game;
}

}  // namespace client
