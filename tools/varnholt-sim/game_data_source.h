// The game data every varnholt-sim command plays on: a folder, override
// files on top, and the one way a load failure is told.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/model/game_data.h"

inline constexpr int exit_failed = 1;

struct DataSource {
    std::string data = VARNHOLT_DEFAULT_DATA;
    std::vector<std::string> overrides;
};

// The loaded data, or nothing after printing "error: " and the reason.
std::optional<data::model::GameData> load_game_data(const DataSource& source);

// Prints "error: " and the message to standard error; returns exit_failed.
int fail(const std::string& message);
