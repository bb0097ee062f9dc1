// SoundCheckPlugin: the sound check (--sound-check FILE). Without the option
// it does nothing. With it, a local match is started, the avatar sent to the
// island and the rally set to the map centre; 70 s later the camera turns
// to the centre and for 90 s the battle's sound mix is sampled every frame
// while the own army is sent to the centre every 4 s; then the report is
// written and the program ends. It needs no sound card: the mix is measured
// from the sinks' volumes, whatever the device does with them.
//
//   app.add_plugin(client::soundcheck::SoundCheckPlugin{});
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "client/automation/steps.h"
#include "client/battle/scene/scene.h"
#include "client/config/launch.h"
#include "client/soundcheck/report.h"
#include "engine/app.h"
#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/world.h"

namespace client::soundcheck {

struct SoundCheck {
    std::filesystem::path path;
    std::vector<Sample> samples;
    automation::Steps steps;  // on the real clock
    double last_order = 0;    // real seconds of the last attack-move
    std::uint64_t skipped_at_start = 0;
};

// Units of any owner fighting within 30 m of the centre.
std::uint64_t near_count(const battle::scene::Scene& scene, sim::Vec2 centre);

struct SoundCheckPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

void begin(engine::Commands commands, engine::Res<config::Launch> launch);
void run(engine::World& world);
// Writes the report, logs and ends the program: status 1 when the report
// could not be written.
void finish(engine::World& world, SoundCheck& check);

}  // namespace client::soundcheck
