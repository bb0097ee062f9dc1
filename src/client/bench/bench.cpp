// Battle headers first: they say render:: for the renderer.
#include "client/sheet/match.h"
#include "client/render/look.h"
#include "client/render/preset.h"
#include "client/bench/bench.h"


#include "client/bench/line.h"
#include "engine/schedule.h"
#include "engine/system.h"

namespace client::bench {

namespace {

constexpr std::string_view target = "client::bench";
namespace match = sheet::match;

constexpr double menu_s = 1.0;
constexpr double watch_s = 25.0;
// Frames after a change of setting are not counted: the passes and images
// of the new look are still being made.
constexpr double warm_up_s = 3.0;
// Counted from the change of setting like warm_up_s, so 13 - 3 = 10 s of frames are kept.
constexpr double measure_s = 13.0;

constexpr std::uint32_t first_setting_step = 3;
// Each setting takes two steps, one to apply it and one to measure it: with four settings, 3 + 2 *
// 4 = 11.
constexpr std::uint32_t finish_step = first_setting_step + 2 * std::size(settings);

void apply(engine::World& world, const Setting& setting) {
    if (auto look = world.get_resource_mut<render::RenderLook>()) {
        render::RenderLook& l = look.get();
        l.preset = setting.look;
        l.quality = setting.quality;
    }
}

}  // namespace

// The Bench resource is also the switch: run is scheduled only while it exists, so without the
// option nothing more happens.
void begin(engine::Commands commands, engine::Res<config::Launch> launch) {
    if (!launch->bench) return;
    Bench bench;
    bench.path = *launch->bench;
    commands.insert_resource(std::move(bench));
}

void finish(engine::World& world, Bench& bench) {
    match::write_and_exit(world, target, bench.path, file_text(bench.lines), "bench file", "bench");
}

// A state machine called once per frame: at most one step is handled per call, and the wait is
// measured from the step's start.
void run(engine::World& world) {
    auto held = world.get_resource_mut<Bench>();
    const auto* time = world.get_resource<engine::Time>();
    if (!held || !time) return;
    Bench& b = held.get();
    automation::Steps& steps = b.steps;
    const double now = steps.now(*time);
    const double waited = steps.waited(now);

    if (steps.step == 0) {
        if (waited > menu_s) {
            match::start(world);
            steps.advance(now);
        }
    } else if (steps.step == 1) {
        if (match::battle_begun(world)) {
            match::send(world, sim::command::Command{sim::command::Command::WalkAvatar{1, 0}});
            steps.advance(now);
        } else if (steps.overdue(now, match::battle_limit_s)) {
            match::give_up(world, target, "bench");
            // One past finish_step matches no branch below, so a battle that never began leaves
            // the bench idle and finish is not called.
            steps.go_to(finish_step + 1, now);
        }
    } else if (steps.step == 2) {
        if (waited > watch_s) {
            const sim::map::Base* base = match::own_base(world);
            const sim::map::MapGeometry* map = match::map(world);
            // Falls back to the map's centre without an own base; with neither, the camera stays
            // where it is and the bench still goes on.
            if (base || map) match::look_at(world, base ? base->forecourt_centre : map->centre);
            steps.advance(now);
        }
    } else if (steps.step < finish_step) {
        // Steps 3 and 4 share settings[0], 5 and 6 settings[1], and so on; an even offset applies
        // the setting, an odd one measures it.
        const Setting& setting = settings[(steps.step - first_setting_step) / 2];
        if ((steps.step - first_setting_step) % 2 == 0) {
            apply(world, setting);
            // Both lists are emptied together, since they hold one entry per counted frame of the
            // same setting.
            b.samples.clear();
            b.units.clear();
            steps.advance(now);
        } else {
            if (waited > warm_up_s) {
                b.samples.push_back(time->real().delta_secs() * 1000.0);
                const auto* scene = world.get_resource<battle::scene::Scene>();
                // A frame without a scene counts as 0 units, which keeps the list as long as the
                // samples.
                b.units.push_back(scene ? static_cast<double>(scene->units.size()) : 0.0);
            }
            if (waited > measure_s) {
                const std::string look = render::preset_row(setting.look).name;
                b.lines.push_back(
                    line(look, render::name(setting.quality), b.samples, match::window_size(world), b.units));
                steps.advance(now);
            }
        }
    } else if (steps.step == finish_step) {
        finish(world, b);
        // Moves past the last branch, so the file is not written again should another update run
        // before the program ends.
        steps.advance(now);
    }
}

void BenchPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(engine::resource_exists<Bench>()));
}

}  // namespace client::bench
