/*
 * Runs the demo scene from launch to exit: it builds the scene, takes the planned pictures and
 * writes a gallery page. begin runs once at startup and inserts the Demo resource only when
 * everything it needs is there; without that resource run does nothing. On each update run asks
 * step for one action and carries it out, such as moving the camera, requesting a picture or
 * ending the program. The written observer reports finished pictures back to the resource, and the
 * finish waits on that.
 */
#include "client/kit/demo/mode.h"

#include <cmath>

#include "client/art/root.h"
#include "client/automation/finish.h"
#include "client/automation/folder.h"
#include "client/config/launch.h"
#include "client/kit/components.h"
#include "client/kit/demo/files.h"
#include "client/kit/effects/effects.h"
#include "client/kit/kit.h"
#include "client/kit/terrain/spawn.h"
#include "client/post/painted.h"
#include "data/file.h"
#include "logging/logging.h"
#include "render/components.h"
#include "render/screenshot.h"

namespace client::kit::demo {

namespace {

constexpr std::string_view target = "client::kit::demo";

// Quaternions come from the file as written and are scaled to unit length, so {0, 0, 0, 2} becomes
// {0, 0, 0, 1}.
engine::Quat rotation_of(const std::array<float, 4>& r) {
    const float n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    // The negated comparison catches a zero length and NaN; the second test catches components so
    // large that their squares overflow to infinity. Either way the thing stands unrotated.
    if (!(n > 0) || !std::isfinite(n)) return engine::Quat::identity();
    return {r[0] / n, r[1] / n, r[2] / n, r[3] / n};
}

engine::Vec3 vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// Every prop dressed and at least one kit model prepared.
bool scene_ready(engine::World& w) {
    const auto* kit = w.get_resource<Kit>();
    // Without this test a scene with no waiting props would count as ready before any kit model
    // had been prepared.
    if (!kit || kit->prepared.empty()) return false;
    for ([[maybe_unused]] auto [e] : w.query<engine::Entity>().with<KitProp>().without<Dressed>()) return false;
    return true;
}

// Names for the give_up message. A prop placed several times is listed once for each placement
// still waiting.
std::vector<std::string> undressed(engine::World& w) {
    std::vector<std::string> names;
    for (auto [e, prop] : w.query<engine::Entity, const KitProp>().without<Dressed>()) names.push_back(prop.name);
    return names;
}

void spawn_placements(engine::Commands& commands, const SceneFile& scene, const DemoLook& look0) {
    // The steps are independent: one placement can yield a glow light and an effect here, and a
    // model in the second loop.
    for (const Placement& p : scene.placements) {
        if (const Glow* g = glow_of(p.kind)) {
            ::render::PointLight light;
            light.color = ::render::Color::srgb(g->r, g->g, g->b, 1);
            // Lantern1 has factor 0.5, so the default 70000 lumens give 35000.
            light.intensity = g->factor * look0.point_lumens;
            light.range = g->range_m;
            light.shadows = false;
            // The light hangs one unit above the placement. DemoGlow keeps the factor so that
            // apply_look can work out the intensity again for another look.
            commands.spawn(light, engine::Transform::from_translation(vec(p.t) + engine::Vec3{0, 1, 0}),
                           DemoGlow{g->factor}, ::render::RenderLayers{layer_mask});
        }
        // Effects take the placement's position and rotation but not its scale; the models below
        // take all three.
        if (auto effect = effects::of_kind(p.kind))
            commands.spawn(*effect, engine::Transform{vec(p.t), rotation_of(p.r), {1, 1, 1}}, engine::Visibility::inherited,
                           ::render::RenderLayers{layer_mask});
    }
    for (const Placement& p : scene.placements) {
        if (!p.model) {
            logging::debug(target, fmt::format("demo placement without a model: {}", p.kind));
            continue;
        }
        commands.spawn(KitProp{*p.model}, engine::Transform{vec(p.t), rotation_of(p.r), vec(p.s)},
                       engine::Visibility::inherited, ::render::RenderLayers{layer_mask});
    }
}

void exit_with(engine::World& w, int status) {
    w.write_message(status == 0 ? engine::AppExit::success() : engine::AppExit::error(status));
}

}  // namespace

// The steps that can fail for want of a folder or file come first, so those early returns leave
// nothing spawned. Any return before the Demo resource is inserted also means that run never
// starts and this code requests no exit.
void begin(engine::World& w) {
    const auto* launch = w.get_resource<config::Launch>();
    if (!launch || !launch->demo_scene) return;
    const std::filesystem::path folder = *launch->demo_scene;
    auto made = automation::make_folder(folder);
    if (!made) {
        logging::error(target, "cannot create the demo folder: " + automation::unmade_reason(made.error()));
        return;
    }
    const auto* root = w.get_resource<art::ArtRoot>();
    if (!root) {
        logging::error(target, "the demo scene has no art folder");
        return;
    }
    const std::filesystem::path art = root->path;
    auto scene = read<SceneFile>(art / "moba" / "demo1.json");
    if (!scene) return;
    auto paths = read<Paths>(art / "moba" / "cameras.json");
    if (!paths) return;

    std::vector<DemoLook> looks;
    // A look file that fails has been logged by read and is skipped: of three files with one
    // broken, two looks are planned.
    for (const auto& file : launch->demo_look)
        if (auto l = read<DemoLook>(file)) looks.push_back(std::move(*l));
    // From here on there is at least one look, which looks[0] below relies on.
    if (looks.empty()) looks.push_back(DemoLook{});
    for (const DemoLook& l : looks) note_tone(l);
    const std::vector<std::string> only = launch->demo_only;

    // Spawns and inserts made through commands wait in this queue until apply is called, so each
    // path that leaves after this point has to apply it.
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    {
        auto meshes = w.get_resource_mut<engine::Assets<::render::Mesh>>();
        auto materials = w.get_resource_mut<engine::Assets<terrain::TerrainMaterial>>();
        auto server = w.get_resource_mut<engine::AssetServer>();
        std::optional<terrain::Placed> placed;
        if (meshes && materials && server) placed = terrain::spawn(commands, "moba/terrain", art, *meshes, *materials, *server);
        // Missing terrain is logged but does not stop the demo. When it did load, its entity still
        // needs the demo layer, or the review camera would not draw it.
        if (!placed)
            logging::error(target, "demo terrain did not load");
        else
            commands.entity(placed->entity).insert(::render::RenderLayers{layer_mask});
    }
    spawn_placements(commands, *scene, looks[0]);

    auto images = w.get_resource_mut<engine::Assets<::render::Image>>();
    if (!images) {
        // The terrain and placements are already queued, so they are still brought into the world
        // although no camera or Demo follows.
        queue.apply(w);
        logging::error(target, "the demo scene has no image store");
        return;
    }
    // The camera draws into this image rather than a window, and Demo keeps the handle so that
    // screenshots read the same picture.
    auto shot_target = images->add(::render::Image::target(shot_width, shot_height));
    const ::render::EnvironmentLight env = lighting(*images, looks[0]);
    commands.insert_resource(post::painted::PaintedLight{looks[0].light_falloff, 0});
    spawn_camera(commands, shot_target, env, looks[0], *images);
    spawn_sun(commands, looks[0]);

    Demo demo;
    demo.folder = folder;
    // The number of looks is taken before the vector is moved into the resource on the next step;
    // swapping the two would plan for an empty list.
    demo.plan = plan(shots(*paths, only), looks.size());
    demo.looks = std::move(looks);
    demo.target = shot_target;
    logging::info(target, "demo scene planned", {{"shots", demo.plan.size()}, {"looks", demo.looks.size()}});
    commands.insert_resource(std::move(demo));
    queue.apply(w);
}

// Brings an existing scene to another look without respawning anything: it replaces the components
// of the camera, updates the sun and the glows in place, and makes new environment images. Without
// an image store nothing is changed at all, so the scene never shows a mix of two looks.
void apply_look(engine::World& w, const DemoLook& look) {
    auto images = w.get_resource_mut<engine::Assets<::render::Image>>();
    if (!images) return;
    const ::render::EnvironmentLight env = lighting(*images, look);
    w.insert_resource(post::painted::PaintedLight{look.light_falloff, 0});
    // The entities are collected first, because inserting components while a query is being walked
    // can move the very entities it walks over.
    std::vector<engine::Entity> cameras;
    for (auto [e] : w.query<engine::Entity>().with<DemoCamera>()) cameras.push_back(e);
    for (engine::Entity e : cameras) {
        const PostBundle post = finish(look, *images);
        w.insert(e, post.grade);
        w.insert(e, post.curves);
        w.insert(e, post.occlusion);
        // The effects carry the bloom, the depth of field (or none), the
        // grading, the operator and the fog together.
        w.insert(e, camera_effects(look));
        w.insert(e, env);
    }
    // Sun light and shadows are written only where the new value differs from the old.
    for (auto [light] : w.query<::render::DirectionalLight>().with<DemoSun>()) light.set_if_changed(sun_light(look));
    for (auto [shadows] : w.query<::render::SunShadows>().with<DemoSun>()) shadows.set_if_changed(sun_shadows(look));
    // Computed from the stored factor, not from the present intensity, so going through several
    // looks does not compound, and a look with 0 lumens can be followed by a bright one.
    for (auto [light, glow] : w.query<::render::PointLight, const DemoGlow>()) light->intensity = glow.factor * look.point_lumens;
}

void run(engine::World& w) {
    if (!w.has<Demo>()) return;
    const auto* time = w.get_resource<engine::Time>();
    if (!time) return;
    // Real time, so pausing or scaling game time does not alter the waits.
    const double now = time->real().elapsed_secs();
    const bool ready = scene_ready(w);
    // The actions below change the world, so run works on a copy and puts it back at the end. A
    // return between here and that insert would lose the expected outputs and gallery names
    // recorded in this update.
    Demo demo = w.resource<Demo>();
    // Both must hold: the renderer still has screenshots to read back, and some of the demo's own
    // outputs are not settled.
    const bool unread = ::render::screenshots_unread(w) && !demo.outputs.settled();
    const Action a = step(demo.machine, now, ready, demo.plan, unread);
    switch (a.kind) {
        case Action::Kind::none: break;
        case Action::Kind::set_up: {
            // A set_up without a look only moves the camera and keeps the current look.
            if (a.look) apply_look(w, demo.looks[*a.look]);
            std::vector<engine::Entity> cameras;
            for (auto [e] : w.query<engine::Entity>().with<DemoCamera>().with<engine::Transform>()) cameras.push_back(e);
            // The camera is moved only when exactly one carries the marker; with none or several,
            // no transform is written.
            if (cameras.size() == 1) w.insert(cameras[0], demo.plan[a.entry].shot.transform);
            break;
        }
        case Action::Kind::shoot: {
            const std::string& name = demo.plan[a.entry].shot.name;
            ::render::request_screenshot(w, {demo.target, demo.folder / (name + ".png")});
            // The same path goes to the request and to expect, since written settles an output by
            // the path the renderer reports.
            demo.outputs.expect(demo.folder / (name + ".png"));
            demo.gallery.push_back(name);
            break;
        }
        case Action::Kind::finish: {
            // The pictures reach the disk first, so the page never shows a
            // missing one unannounced.
            const auto status = automation::finish_status(demo.outputs, now - demo.machine.step_time,
                                                          exit_after_s + write_limit_s, target);
            // No status yet means pictures are still being waited for; done stays unset and no
            // page is written in this update.
            if (!status) break;
            demo.machine.done = true;
            const std::filesystem::path page = demo.folder / "index.html";
            // The page lists the pictures in the order in which they were requested.
            const std::string body = gallery_page(demo.gallery);
            auto page_written = data::file::write_whole(page, [&](std::ostream& out) { out << body; });
            if (!page_written) {
                // A run whose page is missing has not done its work.
                logging::error(target, fmt::format("cannot write the demo gallery: {}", page_written.error()));
                exit_with(w, 1);
            } else {
                // With the page written, the exit status is whatever the outputs earned.
                exit_with(w, *status);
            }
            break;
        }
        case Action::Kind::give_up: {
            const auto names = undressed(w);
            // An empty list here means that no prop was waiting, so the other condition of
            // scene_ready failed: no kit model was prepared. The log then says so instead of
            // showing a blank.
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
            logging::error(target, "demo scene: the kit props did not load in time",
                           {{"seconds", ready_limit_s}, {"undressed", list.empty() ? "(no kit model ready)" : list}});
            exit_with(w, 1);
            break;
        }
    }
    w.insert_resource(std::move(demo));
}

void written(const ::render::ScreenshotDone& done, engine::World& w) {
    // Screenshots can finish when no demo is running, and then there is nothing to settle. A
    // failed picture is passed on with its message.
    if (auto d = w.get_resource_mut<Demo>()) d->outputs.settle(done.path, done.ok, done.message);
}

// The observer is in place before any system can request a picture. begin runs in Startup, ahead
// of the first Update, and the condition keeps run idle in launches without a demo.
void DemoPlugin::build(engine::App& app) {
    ENGINE_OBSERVE(app.world(), ::render::ScreenshotDone, written);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(engine::resource_exists<Demo>()));
}

}  // namespace client::kit::demo
