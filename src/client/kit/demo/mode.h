// --demo-scene: the asset pack's demo scene rebuilt on render layer 7 from
// "moba/demo1.json", shot along the paths of "moba/cameras.json" under each
// --demo-look into a folder with an index.html, then the program ends.
//
//   app.add_plugin(client::kit::demo::DemoPlugin{});   // idle without --demo-scene
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/automation/outputs.h"
#include "client/kit/demo/dressing.h"
#include "client/kit/demo/look.h"
#include "client/kit/demo/plan.h"
#include "client/kit/demo/steps.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/screenshot.h"

namespace client::kit::demo {

inline constexpr std::uint32_t shot_width = 1920, shot_height = 1080;

// On a glow light: its share of the look's point_lumens.
struct DemoGlow {
    float factor = 1;
    friend bool operator==(const DemoGlow&, const DemoGlow&) = default;
};


struct Demo {
    std::filesystem::path folder;
    std::vector<DemoLook> looks;  // at least one
    std::vector<Entry> plan;
    std::vector<std::string> gallery;  // the pictures requested, in order
    engine::Handle<::render::Image> target;
    Machine machine;
    // The pictures ordered and those reported written.
    automation::Outputs outputs;
};

// How long the last pictures may take to reach the disk.
inline constexpr double write_limit_s = 60.0;

// Start-up: builds the scene and inserts Demo (nothing without the option,
// or without either file).
void begin(engine::World& w);
// Every frame while Demo exists.
void run(engine::World& w);
// The running scene's camera, sun, glow lights and painted light under
// another look.
void apply_look(engine::World& w, const DemoLook& look);
// Notes a picture of the scene the renderer has written (or failed to).
void written(const ::render::ScreenshotDone& done, engine::World& w);

struct DemoPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::kit::demo
