/*
 * Photographs the selected kit models one after another, driven by a step counter in the Catalog
 * resource. begin plans everything at Startup and inserts Catalog last; run then advances the
 * counter from frame to frame, while written settles the ordered pictures as the renderer reports
 * them. The program ends once the pictures are settled or the write limit has passed, with a
 * failing status if models had to be left out.
 */
#include "client/kit/catalog/mode.h"

#include <algorithm>

#include "client/art/root.h"
#include "client/automation/finish.h"
#include "client/automation/folder.h"
#include "client/config/launch.h"
#include "client/kit/components.h"
#include "client/kit/demo/dressing.h"
#include "client/kit/demo/files.h"
#include "client/kit/demo/plan.h"
#include "client/kit/kit.h"
#include "logging/logging.h"
#include "render/components.h"
#include "render/material.h"
#include "render/screenshot.h"

namespace client::kit::catalog {

namespace {

constexpr std::string_view target = "client::kit::catalog";

void exit_with(engine::World& w, int status) {
    w.write_message(status == 0 ? engine::AppExit::success() : engine::AppExit::error(status));
}

// Looks at every KitProp in the world, not just those of the sheet, so a prop spawned elsewhere
// also holds up the start. Sorting gives the log a stable order.
std::vector<std::string> undressed(engine::World& w) {
    std::vector<std::string> names;
    for (auto [e, prop] : w.query<engine::Entity, const KitProp>().without<Dressed>()) names.push_back(prop.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Every early return leaves the world without a Catalog, and run does nothing without one. Only an
// empty selection also asks the program to exit.
void begin(engine::World& w) {
    const auto* launch = w.get_resource<config::Launch>();
    if (!launch || !launch->kit_sheet) return;
    const std::filesystem::path folder = *launch->kit_sheet;
    auto made = automation::make_folder(folder);
    if (!made) {
        logging::error(target, "cannot create the kit sheet folder: " + automation::unmade_reason(made.error()));
        return;
    }
    const auto* root = w.get_resource<art::ArtRoot>();
    if (!root) return;
    auto models = demo::read<Models>(root->path / "moba" / "models.json");
    if (!models) return;

    std::vector<std::string> names;
    for (std::string& name : select(*models, launch->sheet_only)) {
        // The name becomes the picture's file name.
        if (!demo::plain_file_name(name)) {
            logging::warn(target, "kit model skipped: its name is not a plain file name", {{"model", demo::shown(name)}});
            continue;
        }
        names.push_back(std::move(name));
    }
    if (names.empty()) {
        // Nothing would ever be shot, and the wait for the kit would not end.
        logging::error(target, "kit sheet: no models selected");
        exit_with(w, 1);
        return;
    }

    auto images = w.get_resource_mut<engine::Assets<::render::Image>>();
    auto meshes = w.get_resource_mut<engine::Assets<::render::Mesh>>();
    auto materials = w.get_resource_mut<engine::Assets<::render::StandardMaterial>>();
    if (!images || !meshes || !materials) return;

    // The spawns and the Catalog insertion are collected here and take effect together at the
    // apply below, after the last use of the asset stores.
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    const Ground g = ground(names.size());
    ::render::StandardMaterial ground_material;
    ground_material.base_color = ::render::Color::srgb(0.32f, 0.36f, 0.30f, 1);
    ground_material.perceptual_roughness = 1.0f;
    commands.spawn(::render::Mesh3d{meshes->add(::render::Mesh::plane(1))},
                   ::render::MeshMaterial<::render::StandardMaterial>{materials->add(ground_material)},
                   engine::Transform{g.centre, {}, {2 * g.half_x, 1, 2 * g.half_z}}, engine::Visibility::inherited,
                   ::render::RenderLayers{demo::layer_mask});

    Catalog c;
    c.folder = folder;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Prop and shot share the index i, so the camera is framed at the very spot where the
        // model stands.
        const engine::Vec3 at = place(i);
        commands.spawn(KitProp{names[i]}, engine::Transform::from_translation(at), engine::Visibility::inherited,
                       ::render::RenderLayers{demo::layer_mask});
        c.shots.push_back(frame(at, models->at(names[i]), names[i]));
    }
    const demo::DemoLook look = sheet_look();
    c.target = images->add(::render::Image::target(picture_width, picture_height));
    const ::render::EnvironmentLight env = demo::lighting(*images, look);
    // No shot transform is given here; run sets it before each picture.
    demo::spawn_camera(commands, c.target, env, look, *images);
    demo::spawn_sun(commands, look);
    logging::info(target, "kit sheet planned", {{"models", c.shots.size()}});
    commands.insert_resource(std::move(c));
    queue.apply(w);
}

void run(engine::World& w) {
    if (!w.has<Catalog>()) return;
    const auto* time = w.get_resource<engine::Time>();
    if (!time) return;
    const double now = time->real().elapsed_secs();
    // Works on a copy that finish moves back, so a return without finish would lose the progress
    // made in this call. Whatever changes the stored Catalog in between is overwritten. After
    // finish, neither c nor a reference into it may be read.
    Catalog c = w.resource<Catalog>();
    const auto finish = [&] { w.insert_resource(std::move(c)); };

    // Step 0 waits for the models. After that k = step - 1 counts two steps per shot: even k moves
    // the camera to shot k / 2, odd k takes its picture. With 3 shots, steps 1 to 6 do the work
    // and step 7 ends the run.
    if (c.step == 0) {
        if (!c.waiting_since) c.waiting_since = now;
        const auto* kit = w.get_resource<Kit>();
        const auto missing = undressed(w);
        // Missing props alone are not enough of a test: a kit that is absent or has prepared
        // nothing also counts as not ready.
        const bool ready = missing.empty() && kit && !kit->prepared.empty();
        if (!ready && now - *c.waiting_since >= ready_limit_s) {
            // Shoot what did load; the run still fails.
            std::string list;
            for (const std::string& n : missing) list += (list.empty() ? "" : ", ") + n;
            logging::error(target, "kit sheet: models did not load in time and are left out",
                           {{"seconds", ready_limit_s}, {"models", list}});
            // Shots are matched by name. If none remain, the end branch below is reached in this
            // same call, because k and the shot count are both 0.
            std::erase_if(c.shots, [&](const Shot& s) {
                return std::find(missing.begin(), missing.end(), s.name) != missing.end();
            });
            c.incomplete = true;
            c.step = 1;
            c.last = now;
        } else if (!ready) {
            // Moving last along on each unready frame makes steady_s count from the last of them:
            // if the final prop is dressed at 10 s, shooting starts at about 13 s.
            c.last = now;
            return finish();
        } else if (now - c.last < steady_s) {
            return finish();
        } else {
            c.step = 1;
            c.last = now;
        }
    }
    const std::uint64_t k = c.step - 1;
    // last now holds the time of the final request, or of the end of the wait when there are no
    // shots. An empty finish_status means keep waiting, and incomplete turns any status into 1.
    if (k >= 2 * c.shots.size()) {
        // The last pictures are on disk (or failed) before the program ends.
        if (!c.ended && now - c.last >= exit_after_s)
            if (auto status = automation::finish_status(c.outputs, now - c.last, exit_after_s + write_limit_s, target))
                c.ended = c.incomplete ? 1 : *status;
        // The status is kept in ended, so the exit message is repeated with the same value on
        // later frames instead of being worked out again.
        if (c.ended) exit_with(w, *c.ended);
        return finish();
    }
    const Shot& shot = c.shots[k / 2];
    if (k % 2 == 0) {
        // A picture is read from the target in the first frame drawn after
        // its request, frames later when the renderer falls behind: the
        // camera stays until the last one has been read (or written), or it
        // would show the next model under the last one's name.
        const bool unread = ::render::screenshots_unread(w) && !c.outputs.settled();
        // last is the time of the previous request here, so a picture that never arrives delays
        // the next shot by at most write_limit_s.
        if (unread && now - c.last < write_limit_s) return finish();
        // The entities are gathered first so that the insert happens after the query loop, not
        // during it.
        std::vector<engine::Entity> cameras;
        for (auto [e] : w.query<engine::Entity>().with<demo::DemoCamera>()) cameras.push_back(e);
        if (cameras.size() == 1) w.insert(cameras[0], shot.transform);
        c.step += 1;
        c.last = now;
        return finish();
    }
    // Gives the moved camera picture_settle_s before its picture is ordered.
    if (now - c.last < picture_settle_s) return finish();
    ::render::request_screenshot(w, {c.target, c.folder / (shot.name + ".png")});
    // written settles by path, so this must be the same path the request carries.
    c.outputs.expect(c.folder / (shot.name + ".png"));
    c.step += 1;
    c.last = now;
    finish();
}

void written(const ::render::ScreenshotDone& done, engine::World& w) {
    // The observer also hears of screenshots when there is no sheet; without a Catalog they are
    // ignored.
    if (auto c = w.get_resource_mut<Catalog>()) c->outputs.settle(done.path, done.ok, done.message);
}

void CatalogPlugin::build(engine::App& app) {
    ENGINE_OBSERVE(app.world(), ::render::ScreenshotDone, written);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(engine::resource_exists<Catalog>()));
}

}  // namespace client::kit::catalog
