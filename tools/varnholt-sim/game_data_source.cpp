/*
 * Passes the data folder and its override files, in the order given, to the loader, and turns a
 * load error into one printed line and an empty result.
 */
#include "game_data_source.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "data/load.h"

std::optional<data::model::GameData> load_game_data(const DataSource& source) {
    std::vector<std::filesystem::path> overrides(source.overrides.begin(), source.overrides.end());
    auto loaded = data::load::load(source.data, overrides);
    if (!loaded) {
        fail(loaded.error().message());
        return std::nullopt;
    }
    return std::move(loaded->data);
}

int fail(const std::string& message) {
    std::cerr << "error: " << message << '\n';
    return exit_failed;
}
