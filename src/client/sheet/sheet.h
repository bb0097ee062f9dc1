// CameraSheetPlugin: the camera, look and map sheets. Without one of their
// options it does nothing. With one, the start-up makes the output folder
// and inserts Sheet; every frame `run` walks the sheet's steps: a local
// match is started, its opening played the same way every time (the
// avatar's walk, the rally at the own forecourt, half the army sent to the
// centre), the battle frozen, and then each shot placed and pictured;
// `finish` writes "index.html" and the program ends.
//
//   app.add_plugin(client::sheet::CameraSheetPlugin{});
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "client/automation/outputs.h"
#include "client/automation/steps.h"
#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/sheet/plan.h"
#include "engine/app.h"
#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/world.h"

namespace client::sheet {

struct Sheet {
    std::filesystem::path folder;
    std::vector<Shot> shots;  // the plan, already kept to --sheet-only
    std::string mode;         // "camera sheet", "look sheet" or "map sheet"
    automation::Steps steps;  // on the real clock
    automation::Outputs outputs;
};

// The step after the last shot's picture: the page is written there.
inline std::uint32_t finish_step(std::size_t shots) { return static_cast<std::uint32_t>(5 + 2 * shots); }

// The plan an option calls for: the first of --camera-sheet, --look-sheet
// and --map-sheet, its folder, its mode name and its shots kept to
// --sheet-only; none without any of them.
struct Chosen {
    std::filesystem::path folder;
    std::string mode;
    std::vector<Shot> shots;
};
std::optional<Chosen> choose(const config::Launch& launch, const config::Game& game);

struct CameraSheetPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Chooses the sheet, makes its folder and inserts Sheet. A folder that
// cannot be made logs "cannot create the sheet folder: {}" and leaves the
// client running without the mode.
void begin(engine::Commands commands, engine::Res<config::Launch> launch, engine::Res<config::Game> game);

// One frame of the sheet's steps (while Sheet exists).
void run(engine::World& world);

// Puts the camera back to the battle's angles, writes the page and logs it.
void finish(engine::World& world, Sheet& sheet);

}  // namespace client::sheet
