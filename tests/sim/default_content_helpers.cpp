/*
 * Loads the game data and builds the world from it on first use, then hands out the same two
 * objects on later calls.
 */
#include "default_content.h"

#include <filesystem>
#include <stdexcept>

#include "data/load.h"
#include "sim/map/map.h"

namespace sim_test {

const data::model::GameData& default_data() {
    static const data::model::GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        // A throw leaves the static uninitialised, so the next call tries the load again.
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

const sim::world::World& default_world() {
    static const sim::world::World world = [] {
        auto map = sim::map::build(default_data());
        if (!map) throw std::runtime_error(map.error().message());
        return sim::world::World(default_data(), *std::move(map));
    }();
    return world;
}

}  // namespace sim_test
