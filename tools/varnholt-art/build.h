// The whole pack from the game data, stage by stage.
#pragma once

#include <functional>
#include <string>

#include "data/model/game_data.h"
#include "pack.h"

namespace art {

struct BuildOptions {
    bool terrain = true;
    // Called after each stage with its name; the program times stages by it.
    std::function<void(const std::string&)> stage_done;
};

Pack build_pack(const data::model::GameData& gd, const BuildOptions& options);

}  // namespace art
