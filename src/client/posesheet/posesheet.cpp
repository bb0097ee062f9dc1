/*
 * Drives the pose sheet through a small state machine kept in the PoseSheet resource. begin makes
 * the folder and the target image at startup, then run spawns one model per cell, waits until the
 * poses are held, asks for a single screenshot and ends the program with an exit code. hold does
 * the freezing: once a spawned model is dressed and animated, it stops the model's clip at the
 * cell's moment. run goes before hold in a frame, so a pose held in one frame is counted in the
 * next.
 */
#include "client/posesheet/posesheet.h"

#include <algorithm>
#include <set>
#include <utility>

#include <fmt/ranges.h>

#include "client/art/clips.h"
#include "client/art/outfit.h"
#include "client/automation/finish.h"
#include "client/automation/folder.h"
#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/gearsheet/gearsheet.h"
#include "client/herogear/gear.h"
#include "logging/logging.h"
#include "render/screenshot.h"

namespace client::posesheet {

namespace {

constexpr std::string_view target = "client::posesheet";

// Without a game, or without its world, the default radius 0.5 and scale 1 stay; the hero flag
// depends on the name alone.
Body body_of(const engine::World& w, const std::string& name) {
    Body b;
    if (hero_entry(name)) b.hero = true;
    const auto* game = w.get_resource<config::Game>();
    if (!game || !game->world) return b;
    b.radius = game->world->unit_radius(name);
    if (const auto* def = game->world->unit_def(name)) {
        b.scale = def->scale;
        b.art_override = def->art.has_value();
    }
    return b;
}

// Changes the caller's copy of the sheet, which run stores at its end. Step 4 has no case in run,
// so the exit message is written once.
void fail(engine::World& w, PoseSheet& sheet) {
    w.write_message(engine::AppExit::error(1));
    sheet.step = 4;
}

}  // namespace

// No value while the art or game resource is absent, which run takes as not loaded yet. Only hero
// and level choose the avatar here; the entry's path reaches the model through gear_of in run.
std::optional<std::string> model_for(const engine::World& w, const std::string& name) {
    const auto* art = w.get_resource<art::Art>();
    const auto* game = w.get_resource<config::Game>();
    if (!art || !game) return std::nullopt;
    if (auto hero = hero_entry(name)) return art->avatar_model(*game, hero->hero, hero->level);
    return art->unit_model(*game, name);
}

// An early return leaves no PoseSheet behind, and without that resource run and hold are skipped.
void begin(engine::World& w) {
    const auto* launch = w.get_resource<config::Launch>();
    if (!launch || !launch->pose_sheet) return;
    auto made = automation::make_folder(*launch->pose_sheet);
    if (!made) {
        logging::error(target, "cannot create the pose sheet folder: " + automation::unmade_reason(made.error()));
        return;
    }
    auto images = w.get_resource_mut<engine::Assets<::render::Image>>();
    if (!images) return;
    // Three names without lineup make 15 rows and 340 x 15 = 5100 pixels of height; four make 20
    // rows, where 6800 is cut to 6000.
    const Grid g = grid(launch->sheet_only.size(), launch->pose_lineup);
    PoseSheet sheet;
    sheet.folder = *launch->pose_sheet;
    sheet.columns = g.columns;
    sheet.rows = g.rows;
    sheet.image = images->add(::render::Image::target(image_width, image_height(g.rows)));
    w.insert_resource(std::move(sheet));
}

void run(engine::World& w) {
    if (!w.has<PoseSheet>()) return;
    const auto* time = w.get_resource<engine::Time>();
    const auto* launch = w.get_resource<config::Launch>();
    if (!time || !launch) return;
    const double now = time->real().elapsed_secs();
    // Worked on as a copy and stored by the last line, so a case has to leave by break: a return
    // would lose its changes.
    PoseSheet sheet = w.resource<PoseSheet>();
    const double age = now - sheet.last;
    const std::vector<std::string>& names = launch->sheet_only;
    switch (sheet.step) {
        case 0: {
            const auto* art = w.get_resource<art::Art>();
            const auto* gltfs = w.get_resource<art::GltfStore>();
            std::vector<std::string> models;
            // An empty list of names never counts as loaded, so it ends in the failure below once
            // the load limit has passed.
            bool loaded = !names.empty() && art && gltfs;
            for (const std::string& n : names) {
                if (!loaded) break;
                auto m = model_for(w, n);
                if (!m || !art->scene(*m, *gltfs)) loaded = false;
                // Lines up with names only when each name gave a model, which holds once the
                // loaded check below is passed.
                if (m) models.push_back(*m);
            }
            if (!loaded) {
                if (now > load_limit_s) {
                    logging::error(target, "pose sheet: unit models did not load (pass the kinds with --sheet-only)");
                    fail(w, sheet);
                }
                break;
            }
            std::vector<Body> bodies;
            for (const std::string& n : names) bodies.push_back(body_of(w, n));
            const float size = cell_size(bodies);
            for (const Cell& c : cells(names.size(), launch->pose_lineup)) {
                const std::string& name = names[c.name];
                const engine::Entity e =
                    gearsheet::spawn_model(w, models[c.name], 0, place(c, size, model_scale(bodies[c.name])));
                // A cell without an entity gets no Pose, so step 1 does not wait for it.
                if (e.is_null()) continue;
                w.insert(e, Pose{c.fraction, c.clip, false});
                w.insert(e, PosedName{name});
                if (auto hero = hero_entry(name)) w.insert(e, gear_of(*hero));
            }
            gearsheet::spawn_stage(w, stage(Grid{sheet.columns, sheet.rows}, size), sheet.image);
            sheet.step = 1;
            sheet.last = now;
            break;
        }
        case 1: {
            bool all = true;
            for (auto [pose] : w.query<const Pose>())
                if (!pose.held) all = false;
            if (all) {
                sheet.step = 2;
                sheet.last = now;
                break;
            }
            // A model without one of the clips never holds that pose.
            if (age >= hold_limit_s) {
                // Six cells can share a name and a clip, so the set cuts their six messages to
                // one.
                std::set<std::pair<std::string, art::Clip>> told;
                for (auto [pose, name] : w.query<const Pose, const PosedName>()) {
                    if (pose.held || !told.insert({name.name, pose.kind}).second) continue;
                    logging::error(target, fmt::format("pose sheet: {} has no {} clip", name.name, art::clip_name(pose.kind)));
                }
                fail(w, sheet);
            }
            break;
        }
        case 2:
            if (age > 3.0) {
                ::render::request_screenshot(w, {sheet.image, sheet.folder / "poses.png"});
                // The same path as in the request, since written settles the output by the path
                // the screenshot reports.
                sheet.outputs.expect(sheet.folder / "poses.png");
                logging::info(target, "pose sheet rows (each kind's clips top to bottom) and columns (clip start to end)",
                              {{"kinds", fmt::format("{}", fmt::join(names, ","))},
                               {"clips", "idle,walk,run,attack,death"},
                               {"frames", 6}});
                sheet.step = 3;
                sheet.last = now;
            }
            break;
        // Without a status the case does nothing and asks again next frame. The limit passed on is
        // 2 + 60 = 62 s, on the same clock as age.
        case 3:
            // The picture is on disk (or failed) before the program ends.
            if (age > 2.0)
                if (auto status = automation::finish_status(sheet.outputs, age, 2.0 + write_limit_s, target)) {
                    w.write_message(*status == 0 ? engine::AppExit::success() : engine::AppExit::error(*status));
                    sheet.step = 4;
                    sheet.last = now;
                }
            break;
        default: break;
    }
    w.insert_resource(std::move(sheet));
}

void hold(engine::World& w) {
    const auto* art = w.get_resource<art::Art>();
    if (!art) return;
    // Gathered first, because the inserts below touch the components the query walks.
    std::vector<engine::Entity> waiting;
    for (auto [e, pose] : w.query<engine::Entity, const Pose>().with<art::Dressed>().with<art::Animated>())
        if (!pose.held) waiting.push_back(e);
    for (engine::Entity e : waiting) {
        const Pose pose = *w.get<Pose>(e);
        const std::string model = w.get<art::Dressed>(e)->model;
        const auto length = art->clip_seconds(model, pose.kind);
        // The pose stays unheld and is tried again next frame; if the clip never turns up, step 1
        // of run reports it at the hold limit.
        if (!length) continue;
        art::Animated animated = *w.get<art::Animated>(e);
        // The order counts: choose the clip, jump to the moment, then stop it there with rate 0. A
        // clip of 1.5 s at fraction 0.4 stops at 0.6 s, at fraction 1 at 1.49 s.
        art::switch_to(*art, model, animated, pose.kind, w);
        art::restart(*art, model, animated, pose.kind, hold_time(pose.fraction, *length), w);
        art::set_rate(*art, model, animated, 0, w);
        w.insert(e, animated);
        w.insert(e, Pose{pose.fraction, pose.kind, true});
    }
}

void written(const ::render::ScreenshotDone& done, engine::World& w) {
    if (auto s = w.get_resource_mut<PoseSheet>()) s->outputs.settle(done.path, done.ok, done.message);
}

void PoseSheetPlugin::build(engine::App& app) {
    // Observes with or without a sheet, which is why written looks for the resource itself.
    ENGINE_OBSERVE(app.world(), ::render::ScreenshotDone, written);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(run), ENGINE_SYSTEM(hold))
                                        .chain()
                                        .run_if(engine::resource_exists<PoseSheet>()));
}

}  // namespace client::posesheet
