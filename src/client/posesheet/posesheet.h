// --pose-sheet: the kinds named by --sheet-only frozen at moments of their
// five clips, rendered offscreen into "poses.png", then the program ends.
// The stage is the gear sheet's with its own layout.
//
//   app.add_plugin(client::posesheet::PoseSheetPlugin{});   // idle without --pose-sheet
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "client/art/art.h"
#include "client/automation/outputs.h"
#include "client/posesheet/plan.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/screenshot.h"

namespace client::posesheet {

struct PoseSheet {
    std::filesystem::path folder;
    engine::Handle<::render::Image> image;
    std::uint32_t columns = 6, rows = 5;
    double last = 0;
    std::uint8_t step = 0;  // 0 build, 1 wait for the poses, 2 picture, 3 quit, 4 done
    automation::Outputs outputs;
};

// How long the picture may take to reach the disk after the quit's wait.
inline constexpr double write_limit_s = 60.0;

struct Pose {
    float fraction = 0;
    art::Clip kind = art::Clip::Idle;
    bool held = false;
    friend bool operator==(const Pose&, const Pose&) = default;
};

// The --sheet-only name a posed model shows, for the message about a clip
// it lacks.
struct PosedName {
    std::string name;
};

// The model of a name: a hero entry's avatar at its level and path, else
// the unit kind's.
std::optional<std::string> model_for(const engine::World& w, const std::string& name);

void begin(engine::World& w);
void run(engine::World& w);
void hold(engine::World& w);
// Notes the sheet's picture once the renderer has written it (or failed to).
void written(const ::render::ScreenshotDone& done, engine::World& w);

struct PoseSheetPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::posesheet
