#include "game_data_source.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "data/load.h"

void add_data_options(CLI::App& sub, DataSource& source) {
    sub.add_option("--data", source.data, "game-data folder")->capture_default_str();
    sub.add_option("--override", source.overrides, "override file; may be repeated, later files win")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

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
