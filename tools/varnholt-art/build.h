// The whole pack from the game data, stage by stage.
#pragma once

#include <functional>
#include <string>

#include "core/result.h"
#include "data/model/game_data.h"
#include "fonts.h"
#include "pack.h"

namespace art {

struct BuildOptions {
    bool terrain = true;
    // The audio folder's sounds and its music, the slow stages; tests that
    // look at models and pictures leave them out.
    bool sounds = true;
    bool music = true;
    // Finds the font faces; the system's fontconfig unless a test sets its own.
    FontLookup fonts;
    // Called after each stage with its name; the program times stages by it.
    std::function<void(const std::string&)> stage_done;
};

// Fails only where the system lacks something the pack needs (a font face)
// or an encoder refuses; the message says which.
core::Result<Pack, std::string> build_pack(const data::model::GameData& gd, const BuildOptions& options);

}  // namespace art
