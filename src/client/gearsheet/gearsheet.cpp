/*
 * Drives the gear sheet as a small state machine that run advances once per update. begin makes
 * the folder and inserts the GearSheet resource, and without that resource run is not scheduled.
 * Step 0 waits for the models and builds the first page, step 1 orders a picture and swaps in the
 * next page, step 2 waits for the files and ends the program. All pages are drawn into one image,
 * so a page has to stay up until its picture has been read. The observer written reports finished
 * files to the outputs that run waits on.
 */
#include "client/gearsheet/gearsheet.h"

#include <algorithm>

#include <fmt/ranges.h>

#include "client/art/art.h"
#include "client/art/outfit.h"
#include "client/automation/finish.h"
#include "client/automation/folder.h"
#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/stage/stage.h"
#include "logging/logging.h"
#include "render/components.h"
#include "render/effects.h"
#include "render/gltf/gltf.h"
#include "render/material.h"
#include "render/screenshot.h"

namespace client::gearsheet {

namespace {

constexpr std::string_view target = "client::gearsheet";

}  // namespace

std::vector<Candidate> candidates(const engine::World& w) {
    std::vector<Candidate> out;
    const auto* game = w.get_resource<config::Game>();
    const auto* art = w.get_resource<art::Art>();
    // Without game data the list is empty, which run treats as not loaded yet.
    if (!game || !game->world) return out;
    for (const auto& [kind, def] : game->world->data().units)
        out.push_back({kind, art ? art->unit_model(*game, kind) : std::nullopt, def.stand_in});
    return out;
}

// The entities go back to the caller because nothing else records them: build_page adds them to
// shown, so that they go when the page does.
std::vector<engine::Entity> spawn_stage(engine::World& w, const Stage& st, engine::Handle<::render::Image> image) {
    std::vector<engine::Entity> out;
    ::render::Camera3d camera;
    camera.projection = ::render::Perspective{st.fov_y, 0.1f, 1000.0f};
    camera.target = ::render::ImageTarget{image, 1.0f};
    camera.ev100 = sheet_ev100;
    out.push_back(w.spawn(camera, st.camera, stage::OwnTarget{}));

    auto meshes = w.get_resource_mut<engine::Assets<::render::Mesh>>();
    auto materials = w.get_resource_mut<engine::Assets<::render::StandardMaterial>>();
    // Without both asset stores the ground is left out; the camera and light are spawned all the
    // same.
    if (meshes && materials) {
        ::render::StandardMaterial ground;
        ground.base_color = ::render::Color::srgb(0.42f, 0.5f, 0.36f, 1);
        ground.perceptual_roughness = 1.0f;
        out.push_back(w.spawn(::render::Mesh3d{meshes->add(::render::Mesh::plane(1))},
                              ::render::MeshMaterial<::render::StandardMaterial>{materials->add(ground)},
                              engine::Transform{st.centre, {}, {st.ground_x, 1, st.ground_z}},
                              engine::Visibility::inherited));
    }
    ::render::SunShadows shadows;
    shadows.depth_bias = 0.02f;
    shadows.normal_bias = 1.8f;
    out.push_back(
        w.spawn(::render::DirectionalLight{::render::Color::white(), 10000.0f, true}, shadows, engine::Transform{}));
    return out;
}

// Both checks come before the first spawn, so a null result leaves nothing behind in the world.
// The body holds the place in the grid and the clothing, and the scene hangs under it with a
// transform of its own.
engine::Entity spawn_model(engine::World& w, const std::string& model, std::uint8_t finish, const engine::Transform& place) {
    const auto* art = w.get_resource<art::Art>();
    const auto* gltfs = w.get_resource<art::GltfStore>();
    if (!art || !gltfs) return {};
    const auto scene = art->scene(model, *gltfs);
    if (!scene) return {};
    const engine::Entity body = w.spawn(place, art::Dressed{model, "blue", finish}, engine::Visibility::inherited);
    const engine::Entity root = w.spawn(::render::gltf::SceneRoot{*scene}, engine::Transform{}, engine::Visibility::inherited);
    w.set_parent(root, body);
    return body;
}

// Neither clears the old page nor changes the step: the caller despawns what shown lists before
// calling this, since the list is emptied here.
void build_page(engine::World& w, GearSheet& sheet) {
    const auto* game = w.get_resource<config::Game>();
    const std::size_t first = sheet.page * rows_per_page;
    // The inner min keeps the unsigned subtraction from wrapping when the page lies past the end.
    // With 30 chosen kinds, page 2 starts at 24 and gets min(12, 6) = 6 rows.
    const std::size_t rows = std::min(rows_per_page, sheet.chosen.size() - std::min(first, sheet.chosen.size()));
    sheet.shown.clear();
    sheet.units.clear();
    // Spaced for the widest body of the picture's own kinds.
    float widest = 0;
    // Without game data the widest radius stays 0 and spacing falls back to its minimum distances.
    for (std::size_t k = 0; k < rows; ++k)
        if (game && game->world) widest = std::max(widest, game->world->unit_radius(sheet.chosen[first + k].kind));
    sheet.spacing = spacing(widest);
    for (std::size_t k = 0; k < rows; ++k) {
        const Unit& unit = sheet.chosen[first + k];
        const auto* def = game && game->world ? game->world->unit_def(unit.kind) : nullptr;
        for (std::size_t c = 0; c < levels.size(); ++c) {
            // The finish follows from the level, not the column: column 4 is level 6, which gives
            // finish 4.
            const engine::Entity e = spawn_model(w, unit.model, finish(levels[c]), cell(k, c, sheet.spacing));
            // A model that did not spawn leaves its cell empty; the other cells keep their places
            // because they are reckoned from k and c.
            if (e.is_null()) continue;
            w.insert(e, art::Outfit{levels[c], levels[c]});
            if (def && def->riderless) w.insert(e, art::Riderless{});
            sheet.shown.push_back(e);
        }
        // Noted even when cells are empty, so the logged rows still match the rows of the picture.
        sheet.units.push_back(unit.kind);
    }
    for (engine::Entity e : spawn_stage(w, stage(sheet.spacing, rows), sheet.image)) sheet.shown.push_back(e);
}

void begin(engine::World& w) {
    const auto* launch = w.get_resource<config::Launch>();
    // Returning before the resource is inserted is what keeps the sheet idle; the same happens
    // when the folder or the image store is not there.
    if (!launch || !launch->gear_sheet) return;
    auto made = automation::make_folder(*launch->gear_sheet);
    if (!made) {
        logging::error(target, "cannot create the gear sheet folder: " + automation::unmade_reason(made.error()));
        return;
    }
    auto images = w.get_resource_mut<engine::Assets<::render::Image>>();
    if (!images) return;
    GearSheet sheet;
    sheet.folder = *launch->gear_sheet;
    sheet.image = images->add(::render::Image::target(image_width, image_height));
    w.insert_resource(std::move(sheet));
}

void run(engine::World& w) {
    if (!w.has<GearSheet>()) return;
    const auto* time = w.get_resource<engine::Time>();
    const auto* launch = w.get_resource<config::Launch>();
    if (!time || !launch) return;
    const double now = time->real().elapsed_secs();
    // The work is done on a copy that the last line stores back, so changes in here belong in
    // sheet and not in the resource.
    GearSheet sheet = w.resource<GearSheet>();
    // Seconds since the last change of page or order. Every wait below is measured from
    // sheet.last, so each transition has to reset it.
    const double age = now - sheet.last;
    switch (sheet.step) {
        case 0: {
            const std::vector<Unit> units = choose(candidates(w), launch->sheet_only);
            const auto* art = w.get_resource<art::Art>();
            const auto* gltfs = w.get_resource<art::GltfStore>();
            // An empty choice counts as not loaded, so it too ends in the error after
            // load_limit_s.
            bool loaded = !units.empty() && art && gltfs;
            for (const Unit& u : units)
                if (loaded && !art->scene(u.model, *gltfs)) loaded = false;
            if (!loaded) {
                // Compared with the time since start-up and not with age, because last is still 0
                // in this step.
                if (now > load_limit_s) {
                    logging::error(target, "gear sheet: unit models did not load");
                    w.write_message(engine::AppExit::error(1));
                    sheet.step = 3;
                }
                break;
            }
            sheet.chosen = units;
            sheet.page = 0;
            build_page(w, sheet);
            sheet.step = 1;
            sheet.last = now;
            break;
        }
        case 1:
            // Only reached when another page follows; the last page goes to step 2 and stays
            // standing.
            if (sheet.ordered) {
                // The page stands until its picture has been read from the
                // image; then the next page takes its place.
                const bool unread = ::render::screenshots_unread(w) && !sheet.outputs.settled();
                // After 60 s the next page is built even if the picture is still unread, so one
                // lost picture cannot hold up the rest.
                if (unread && age < write_limit_s) break;
                for (engine::Entity e : sheet.shown) w.despawn(e);
                ++sheet.page;
                build_page(w, sheet);
                sheet.ordered = false;
                sheet.last = now;
                break;
            }
            // A new page stands for more than 4 s before its picture is ordered.
            if (age > 4.0) {
                const std::filesystem::path picture = sheet.folder / picture_name(sheet.page);
                ::render::request_screenshot(w, {sheet.image, picture});
                // The same path goes to the request and to the outputs, because written settles a
                // picture by its path.
                sheet.outputs.expect(picture);
                logging::info(target, "gear sheet rows and columns",
                              {{"rows", fmt::format("{}", fmt::join(sheet.units, ","))},
                               {"columns", "0,1,2,3,6,10"},
                               {"picture", picture.string()}});
                sheet.last = now;
                // With 30 kinds there are 3 pages: pages 0 and 1 set ordered, page 2 moves on to
                // step 2.
                if (sheet.page + 1 < pages(sheet.chosen.size()))
                    sheet.ordered = true;
                else
                    sheet.step = 2;
            }
            break;
        case 2:
            // The picture is on disk (or failed) before the program ends.
            if (age > 2.0)
                if (auto status = automation::finish_status(sheet.outputs, age, 2.0 + write_limit_s, target)) {
                    w.write_message(*status == 0 ? engine::AppExit::success() : engine::AppExit::error(*status));
                    sheet.step = 3;
                    sheet.last = now;
                }
            break;
        default: break;
    }
    w.insert_resource(std::move(sheet));
}

void written(const ::render::ScreenshotDone& done, engine::World& w) {
    // The observer is registered even without a sheet, so a screenshot taken for another purpose
    // finds no resource here and is ignored.
    if (auto s = w.get_resource_mut<GearSheet>()) s->outputs.settle(done.path, done.ok, done.message);
}

void GearSheetPlugin::build(engine::App& app) {
    ENGINE_OBSERVE(app.world(), ::render::ScreenshotDone, written);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(engine::resource_exists<GearSheet>()));
}

}  // namespace client::gearsheet
