// BenchPlugin: the frame-time bench (--bench FILE). Without the option it
// does nothing. With it, a local match is started, the avatar sent to the
// island, and 25 s later the camera put over the own forecourt; then four
// render settings are measured in turn (3 s to settle, 10 s of frames each)
// and one line per setting is written to the file before the program ends.
//
//   app.add_plugin(client::bench::BenchPlugin{});
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "client/automation/steps.h"
#include "client/config/launch.h"
#include "client/render/quality.h"
#include "engine/app.h"
#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/world.h"

namespace client::bench {

struct Bench {
    std::filesystem::path path;
    std::vector<double> samples;  // milliseconds, of the setting being measured
    std::vector<double> units;    // the battle's units at each of those frames
    std::vector<std::string> lines;
    automation::Steps steps;  // on the real clock
};

// The render settings measured, in order.
struct Setting {
    std::uint64_t look;
    render::Quality quality;
};
inline constexpr Setting settings[] = {
    {0, render::Quality::medium}, {1, render::Quality::low}, {1, render::Quality::medium}, {1, render::Quality::high}};

struct BenchPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

void begin(engine::Commands commands, engine::Res<config::Launch> launch);
void run(engine::World& world);
// Writes the lines to the file, logs and ends the program: status 1 when
// the file could not be written.
void finish(engine::World& world, Bench& bench);

}  // namespace client::bench
