/*
 * Steps a scripted match through its phases, one call of `run` per frame, with the phase and
 * everything measured held in the SoundCheck resource. `begin` inserts that resource only when a
 * report path was given, and `run` is scheduled only while it exists. Steps 0 to 2 bring the
 * battle about, step 3 collects the samples and step 4 hands them to `finish`. The skip count is
 * read just before sampling and again in `finish`, so the report covers the window alone.
 */
#include "client/soundcheck/soundcheck.h"


#include "client/audio/battle/loudness.h"
#include "client/sheet/match.h"
#include "engine/schedule.h"
#include "engine/system.h"

namespace client::soundcheck {

namespace {

constexpr std::string_view target = "client::soundcheck";
namespace match = sheet::match;

constexpr double menu_s = 1.0;
// Long enough for the armies to meet at the centre.
constexpr double gather_s = 70.0;
constexpr double measure_s = 90.0;
// No branch of `run` handles this step, so the check rests here. A match that never began jumps
// straight to it and writes no report.
constexpr std::uint32_t done_step = 5;

// Without a map the origin is used, so callers need no check of their own.
sim::Vec2 centre_of(engine::World& world) {
    const sim::map::MapGeometry* map = match::map(world);
    return map ? map->centre : sim::Vec2{};
}

std::uint64_t skipped(engine::World& world) {
    const auto* loudness = world.get_resource<audio::battle::Loudness>();
    return loudness ? loudness->skipped : 0;
}

void sample(engine::World& world, SoundCheck& check, double now) {
    const sim::Vec2 centre = centre_of(world);
    const auto* scene = match::scene(world);
    // `last_order` starts at 0 and sampling begins more than 70 s in, so the first order is due on
    // the first sampled frame that has a link.
    if (order_due(now, check.last_order, match::has_link(world))) {
        const std::vector<sim::ids::UnitId> units =
            scene ? match::units_of(*scene, match::local_seat(world)) : std::vector<sim::ids::UnitId>{};
        if (!units.empty()) match::send(world, sim::command::Command{sim::command::Command::AttackMove{units, centre}});
        // Tried again 4 s later also when there was nobody to send.
        check.last_order = now;
    }
    const std::uint64_t near = scene ? near_count(*scene, centre) : 0;
    const auto* loudness = world.get_resource<audio::battle::Loudness>();
    // A frame without Loudness still adds a sample, with zeros for the mix, so the frame count and
    // the count of fighting units stay complete.
    check.samples.push_back(loudness ? sample_of(*loudness, near) : Sample{0, 0, near, 0, 0, 0});
}

}  // namespace

std::uint64_t near_count(const battle::scene::Scene& scene, sim::Vec2 centre) {
    std::uint64_t n = 0;
    for (const battle::scene::SceneUnit& u : scene.units)
        if (fighting_near(u.pos, u.view.target.has_value(), centre)) ++n;
    return n;
}

void begin(engine::Commands commands, engine::Res<config::Launch> launch) {
    if (!launch->sound_check) return;
    SoundCheck check;
    check.path = *launch->sound_check;
    commands.insert_resource(std::move(check));
}

void finish(engine::World& world, SoundCheck& check) {
    match::write_and_exit(world, target, check.path, report(check.samples, skipped(world), check.skipped_at_start),
                          "sound check", "sound check");
}

void run(engine::World& world) {
    auto held = world.get_resource_mut<SoundCheck>();
    const auto* time = world.get_resource<engine::Time>();
    if (!held || !time) return;
    SoundCheck& c = held.get();
    automation::Steps& steps = c.steps;
    const double now = steps.now(*time);
    const double waited = steps.waited(now);

    if (steps.step == 0) {
        if (waited > menu_s) {
            match::start(world);
            steps.advance(now);
        }
    } else if (steps.step == 1) {
        if (match::battle_begun(world)) {
            // Sent once: the step advances in the same frame, so this branch is not entered again.
            match::send(world, sim::command::Command{sim::command::Command::WalkAvatar{1, 0}});
            match::send(world, sim::command::Command{sim::command::Command::SetRally{centre_of(world)}});
            steps.advance(now);
        } else if (steps.overdue(now, match::battle_limit_s)) {
            match::give_up(world, target, "sound check");
            steps.go_to(done_step, now);
        }
    } else if (steps.step == 2) {
        if (waited > gather_s) {
            match::look_at(world, centre_of(world));
            // Taken at the last moment before sampling, so cues dropped while the armies gathered
            // are left out.
            c.skipped_at_start = skipped(world);
            steps.advance(now);
        }
    } else if (steps.step == 3) {
        sample(world, c, now);
        // Checked after sampling, so the frame that passes 90 s is still measured.
        if (waited > measure_s) steps.advance(now);
    } else if (steps.step == 4) {
        finish(world, c);
        steps.advance(now);
    }
}

void SoundCheckPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(engine::resource_exists<SoundCheck>()));
}

}  // namespace client::soundcheck
