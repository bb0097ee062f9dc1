// --kit-sheet: every asset-pack model of "moba/models.json" (or those named
// by --sheet-only) placed alone on a ground at z = 6000 and beyond, on
// render layer 7, and photographed from its recorded box into
// "{name}.png", 480 x 360, then the program ends.
//
//   app.add_plugin(client::kit::catalog::CatalogPlugin{});   // idle without --kit-sheet
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "client/automation/outputs.h"
#include "client/kit/catalog/layout.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/screenshot.h"

namespace client::kit::catalog {

inline constexpr double steady_s = 3.0;
inline constexpr double picture_settle_s = 0.35;
inline constexpr double exit_after_s = 2.0;
// How long the kit may take to dress every model.
inline constexpr double ready_limit_s = 120.0;
// How long the last pictures may take to reach the disk.
inline constexpr double write_limit_s = 60.0;

struct Catalog {
    std::filesystem::path folder;
    std::vector<Shot> shots;
    engine::Handle<::render::Image> target;
    std::uint64_t step = 0;
    double last = 0;
    std::optional<double> waiting_since;
    // Some models never dressed and were left out: the sheet ends with 1.
    bool incomplete = false;
    // The pictures ordered and those reported written.
    automation::Outputs outputs;
    std::optional<int> ended;  // the status once the sheet has ended
};

void begin(engine::World& w);
void run(engine::World& w);
// Notes a picture of the sheet the renderer has written (or failed to).
void written(const ::render::ScreenshotDone& done, engine::World& w);

struct CatalogPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::kit::catalog
