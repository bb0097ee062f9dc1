// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/render/look.h"
#include "client/sheet/sheet.h"

#include <fmt/format.h>

#include "client/automation/folder.h"
#include "client/sheet/focus.h"
#include "client/sheet/gallery.h"
#include "client/sheet/match.h"
#include "client/view/rotation.h"
#include "data/file.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/schedule.h"
#include "engine/system.h"
#include "logging/logging.h"
#include "netclient/timeline/timeline.h"
#include "render/screenshot.h"

namespace client::sheet {

namespace {

constexpr std::string_view target = "client::sheet";
using battle::camera::RtsCamera;

// Seconds of the staging, on the real clock.
constexpr double menu_s = 1.0;
constexpr double charge_s = 20.0;
// The longest wait for the units sent to the centre; enough arrivals end it sooner.
constexpr double gather_s = 20.0;
constexpr double settle_s = 1.5;
constexpr double page_s = 0.8;
// The pictures ordered are written on a worker after their frame; a sheet
// whose pictures never report in this long ends as failed.
constexpr double pictures_s = 60.0;
// Own units inside the centre zone that end the gathering early.
constexpr std::size_t gathered = 4;

// Called for every finished screenshot, also when no sheet is running. settle() stands left of the
// && so that it hears of good pictures as well as failed ones; run() waits on that bookkeeping
// before it moves the camera.
void count_picture(const ::render::ScreenshotDone& done, engine::World& world) {
    auto sheet = world.get_resource_mut<Sheet>();
    if (!sheet) return;
    if (sheet.get().outputs.settle(done.path, done.ok, done.message) && !done.ok)
        logging::error(target, done.message);
}

// Own units standing in the centre zone.
std::size_t in_centre(engine::World& world) {
    const auto* scene = match::scene(world);
    const auto* map = match::map(world);
    // With no scene or map the count is 0, so the gathering step simply runs to its time limit.
    if (!scene || !map) return 0;
    const std::uint8_t seat = match::local_seat(world);
    const float r = map->centre_zone_radius_m;
    std::size_t n = 0;
    for (const battle::scene::SceneUnit& u : scene->units) {
        if (u.view.owner.seat != seat) continue;
        const float dx = u.pos.x - map->centre.x, dy = u.pos.y - map->centre.y;
        // Compares squares to spare the root, and the edge counts as inside: with a radius of 10,
        // a unit offset by (6, 8) has 36 + 64 = 100 and is counted.
        if (dx * dx + dy * dy <= r * r) ++n;
    }
    return n;
}

void charge(engine::World& world) {
    const auto* scene = match::scene(world);
    const auto* map = match::map(world);
    if (!scene || !map || !match::has_link(world)) return;
    std::vector<sim::ids::UnitId> units = match::units_of(*scene, match::local_seat(world));
    // Keeps the lower half of the ids, as units_of sorts them, and rounds down: of 7 units 3 march
    // and 4 stay behind.
    units.resize(units.size() / 2);
    match::send(world, sim::command::Command{sim::command::Command::AttackMove{units, map->centre}});
}

// Stops both the match timeline and the application's time, so that every shot shows the same
// moment. The steps that follow still count seconds, which is why they must run on a clock that
// this pause does not stop.
void freeze(engine::World& world) {
    if (auto timeline = world.get_resource_mut<netclient::timeline::Timeline>()) timeline.get().frozen = true;
    if (auto time = world.get_resource_mut<engine::Time>()) time.get().pause();
}

// Sets up everything a shot needs except the picture itself: the camera, the fog for a map shot,
// and the look. Fog and look changes are not undone between shots, so each shot starts from what
// the earlier ones left.
void place(engine::World& world, const Shot& shot) {
    const auto* game = world.get_resource<config::Game>();
    const auto* rotation = world.get_resource<view::ViewRotation>();
    // With no camera or several, the camera is left alone, but the fog and look parts below still
    // run.
    if (game && rotation && world.query<const RtsCamera>().count() == 1) {
        const engine::Vec3 focus = focus_of(shot, {*game, match::scene(world), *rotation, match::local_seat(world)});
        for (auto [cam] : world.query<RtsCamera>()) {
            RtsCamera& c = cam.get();
            c.focus = focus;
            c.distance = shot.distance;
            c.pitch = shot.pitch;
            c.fov = shot.fov;
            c.on_island = shot.island;
            c.unbounded = true;
        }
    }
    if (shot.group == "Map") {
        // A veil spawned without a visibility shows as visible: it gets one.
        std::vector<engine::Entity> shown;
        for (auto [e, visibility] : world.query<engine::Entity, engine::Opt<engine::Visibility>, engine::With<battle::fog::Veil>>()) {
            if (visibility) visibility.set_if_changed(engine::Visibility::hidden);
            else shown.push_back(e);
        }
        // Done after the loop, because adding a component while the query is being walked would
        // change the storage under it.
        for (engine::Entity e : shown) world.insert(e, engine::Visibility::hidden);
        std::vector<engine::Entity> passes;
        for (auto [e, pass] : world.query<engine::Entity, const battle::fogpass::FogPass>()) {
            (void)pass;
            passes.push_back(e);
        }
        // Collected first for the same reason: removing the pass takes the entity out of the very
        // query that found it. The passes are not put back, which suits a map sheet, where all
        // shots are map shots.
        for (engine::Entity e : passes) world.remove<battle::fogpass::FogPass>(e);
    }
    // A shot without a look keeps the current preset, whichever shot set it.
    if (shot.look)
        if (auto look = world.get_resource_mut<render::RenderLook>()) look.get().preset = *shot.look;
}

void end(engine::World& world, Sheet& sheet) {
    for (const std::filesystem::path& p : sheet.outputs.pending())
        sheet.outputs.fail(fmt::format("cannot write {}: the picture was never reported", p.string()));
    // Read only after the loop above, so that pictures which never reported count as failures in
    // the exit status.
    const int status = sheet.outputs.status();
    if (status != 0)
        logging::error(target, fmt::format("{}: {} of its files were not written", sheet.mode, sheet.outputs.failures().size()));
    match::exit(world, status);
}

}  // namespace

// The first mode set wins, in the order camera, look, map; the others are then ignored. None means
// that this launch asks for no sheet. The scene filter is applied once at the end, so it works
// alike for all three.
std::optional<Chosen> choose(const config::Launch& launch, const config::Game& game) {
    Chosen c;
    if (launch.camera_sheet) {
        c = {*launch.camera_sheet, "camera sheet", plan()};
    } else if (launch.look_sheet) {
        c = {*launch.look_sheet, "look sheet", look_plan(game)};
    } else if (launch.map_sheet) {
        c = {*launch.map_sheet, "map sheet", map_plan()};
    } else {
        return std::nullopt;
    }
    c.shots = keep(std::move(c.shots), launch.sheet_only);
    return c;
}

void begin(engine::Commands commands, engine::Res<config::Launch> launch, engine::Res<config::Game> game) {
    std::optional<Chosen> chosen = choose(*launch, *game);
    if (!chosen) return;
    auto made = automation::make_folder(chosen->folder);
    if (!made) {
        // make_folder names the folder and the system's reason.
        std::string why = made.error();
        const std::string_view prefix = "cannot create ";
        // An rfind that may only match at position 0 is a test for a leading prefix. Cutting it
        // avoids saying "cannot create" twice: "cannot create out: denied" is logged as "cannot
        // create the sheet folder: out: denied".
        if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
        logging::error(target, fmt::format("cannot create the sheet folder: {}", why));
        return;
    }
    Sheet sheet;
    sheet.folder = chosen->folder;
    sheet.shots = std::move(chosen->shots);
    sheet.mode = chosen->mode;
    // The Sheet resource is what switches run() on: until it exists, the plugin's update system is
    // skipped.
    commands.insert_resource(std::move(sheet));
}

// Gives the camera back its battle pitch and lens, then writes the page. Focus and distance stay
// as the last shot left them.
void finish(engine::World& world, Sheet& sheet) {
    if (world.query<const RtsCamera>().count() == 1)
        for (auto [cam] : world.query<RtsCamera>()) {
            RtsCamera& c = cam.get();
            c.pitch = battle::camera::battle_pitch;
            c.fov = battle::camera::battle_fov;
            c.unbounded = false;
        }
    const std::filesystem::path path = sheet.folder / "index.html";
    // Built from the same shots and the same Shot::file() as the pictures, so the links fit the
    // files without looking at the folder.
    const std::string html = page(sheet.shots);
    auto written = data::file::write_whole(path, [&](std::ostream& out) { out << html; });
    if (written) {
        logging::info(target, fmt::format("camera sheet written to {}", path.string()));
        // The page is booked beside the pictures, so a page that could not be written also ends
        // the program with a failing status.
        sheet.outputs.file(path, true, {});
    } else {
        logging::error(target, fmt::format("cannot write the camera sheet: {}", written.error()));
        sheet.outputs.file(path, false, written.error());
    }
}

// A step machine that does at most one step per update. Steps 0 to 4 stage the match: start it,
// give the first orders, send half the army, let it gather, freeze. Then each shot takes two
// steps, one to place the camera and one to take the picture. After the shots come the page, the
// end of the program, and a resting step that does nothing.
void run(engine::World& world) {
    auto held = world.get_resource_mut<Sheet>();
    const auto* time = world.get_resource<engine::Time>();
    if (!held || !time) return;
    Sheet& s = held.get();
    automation::Steps& steps = s.steps;
    const double now = steps.now(*time);
    const double waited = steps.waited(now);
    const std::size_t n = s.shots.size();
    // Has to be 5 + 2n for the index below to hold: a larger value would read past the last shot,
    // a smaller one would drop shots. With 21 shots the picture steps are 5 to 46 and the page is
    // step 47; with none, step 5 is the page.
    const std::uint32_t last_step = finish_step(n);

    if (steps.step == 0) {
        if (waited > menu_s) {
            // The result is not needed here: a match that failed to start never reaches its
            // battle, and the limit in the next step ends the sheet.
            match::start(world);
            steps.advance(now);
        }
    } else if (steps.step == 1) {
        if (match::battle_begun(world)) {
            const sim::map::Base* base = match::own_base(world);
            match::send(world, sim::command::Command{sim::command::Command::WalkAvatar{1, 0}});
            // Without a base for the seat, the order still goes out, with no rally point in it.
            match::send(world, sim::command::Command{sim::command::Command::SetRally{
                                   base ? std::optional<sim::Vec2>{base->forecourt_centre} : std::nullopt}});
            steps.advance(now);
        } else if (steps.overdue(now, match::battle_limit_s)) {
            match::give_up(world, target, s.mode);
            // give_up only asks for the exit, and updates may still follow. No branch handles this
            // step, so they do nothing and the error is not logged again.
            steps.go_to(last_step + 2, now);
        }
    } else if (steps.step == 2) {
        if (waited > charge_s) {
            // The step advances even if charge() could send nothing; the gathering step is bounded
            // by time, so the sheet still goes on.
            charge(world);
            steps.advance(now);
        }
    } else if (steps.step == 3) {
        if (waited > gather_s || in_centre(world) >= gathered) steps.advance(now);
    } else if (steps.step == 4) {
        if (waited > settle_s) {
            freeze(world);
            steps.advance(now);
        }
    } else if (steps.step < last_step) {
        // Two steps share one index: steps 5 and 6 give shot 0, steps 7 and 8 give shot 1. The
        // even offset places, the odd one takes the picture.
        const std::size_t k = (steps.step - 5) / 2;
        const Shot& shot = s.shots[k];
        if ((steps.step - 5) % 2 == 0) {
            // A picture is read back with the first frame the renderer
            // draws after its request, and a busy renderer skips frames:
            // the camera moves on only once the last picture is in, or it
            // would show the next shot.
            if (s.outputs.settled() || steps.overdue(now, pictures_s)) {
                place(world, shot);
                steps.advance(now);
            }
        } else if (waited > settle_seconds(shot)) {
            const std::filesystem::path path = s.folder / shot.file();
            // Booked before the request, so that the picture is already known when its report
            // comes in and the next placing step sees it as outstanding.
            s.outputs.expect(path);
            ::render::request_screenshot(world, {std::nullopt, path});
            steps.advance(now);
        }
    } else if (steps.step == last_step) {
        if (waited > page_s) {
            finish(world, s);
            steps.advance(now);
        }
    } else if (steps.step == last_step + 1) {
        // The program ends once every picture ordered is on disk (or known
        // not to be): ending earlier would lose the last ones.
        if (s.outputs.settled() || steps.overdue(now, pictures_s)) {
            // Reached with pictures still outstanding only when the time limit has passed; end()
            // then books those as failed.
            end(world, s);
            steps.advance(now);
        }
    }
}

void CameraSheetPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    // begin() runs once at startup and inserts the resource this condition asks for, so a launch
    // without a sheet never enters run().
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(engine::resource_exists<Sheet>()));
    using Observer = void (*)(const ::render::ScreenshotDone&, engine::World&);
    app.world().observe<::render::ScreenshotDone>(static_cast<Observer>(&count_picture),
                                                  engine::detail::function_name<static_cast<Observer>(&count_picture)>());
}

}  // namespace client::sheet
