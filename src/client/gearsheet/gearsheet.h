// --gear-sheet: a grid of unit models, one row per kind and one column per
// armory level, rendered offscreen into "gear.png" (2400 x 1500; rows past
// the twelfth into "gear-2.png" and on), then the program ends. The stage it builds (camera, ground, light) serves the pose
// sheet too.
//
//   app.add_plugin(client::gearsheet::GearSheetPlugin{});   // idle without --gear-sheet
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/automation/outputs.h"
#include "client/gearsheet/plan.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/screenshot.h"

namespace client::gearsheet {

// The exposure the sheets' 10,000 lux light is meant for.
inline constexpr float sheet_ev100 = 9.7f;

struct GearSheet {
    std::filesystem::path folder;
    std::vector<std::string> units;  // the kinds of the page shown, one a row
    engine::Handle<::render::Image> image;
    double last = 0;
    std::uint8_t step = 0;  // 0 build, 1 picture (a page at a time), 2 quit, 3 done
    automation::Outputs outputs;
    // Every kind chosen, the page shown and what it spawned, and whether
    // its picture has been ordered.
    std::vector<Unit> chosen;
    Spacing spacing;
    std::size_t page = 0;
    std::vector<engine::Entity> shown;
    bool ordered = false;
};

// How long the picture may take to reach the disk after the quit's wait.
inline constexpr double write_limit_s = 60.0;

// The candidates of the game data with the art's model of each.
std::vector<Candidate> candidates(const engine::World& w);

// The offscreen camera into `image`, the ground and the light of a sheet;
// returns them.
std::vector<engine::Entity> spawn_stage(engine::World& w, const Stage& stage, engine::Handle<::render::Image> image);
// The model's scene under a new entity with Dressed (blue, that finish) at
// `place`; returns the entity (null when the model's scene is not loaded).
engine::Entity spawn_model(engine::World& w, const std::string& model, std::uint8_t finish, const engine::Transform& place);

// Spawns page `sheet.page` of the chosen kinds (its models and its stage)
// and notes what it spawned and which kinds it shows.
void build_page(engine::World& w, GearSheet& sheet);

void begin(engine::World& w);
void run(engine::World& w);
// Notes the sheet's picture once the renderer has written it (or failed to).
void written(const ::render::ScreenshotDone& done, engine::World& w);

struct GearSheetPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::gearsheet
