/*
 * Loads the game data once, on the first call, and hands every later caller the same object; a
 * failed load throws runtime_error.
 */
#include "sheet/sheet_helpers.h"

#include <filesystem>
#include <stdexcept>

#include "client/load_game.h"

namespace sheet_test {

const client::config::Game& game() {
    static const client::config::Game loaded = [] {
        auto g = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!g) throw std::runtime_error("cannot load the game data: " + g.error());
        return std::move(*g);
    }();
    return loaded;
}

}  // namespace sheet_test
