// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/battle/units/selection.h"
#include "client/hud/minimap/spot.h"
#include "client/island/layout.h"
#include "client/island/plugin.h"
#include "client/inputcheck/plugin.h"

#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "client/config/game.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/screens/play_online.h"
#include "client/start_local.h"
#include "client/states/app_state.h"
#include "client/theme/plugin.h"
#include "client/view/rotation.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "logging/logging.h"
#include "render/window.h"
#include "ui/node.h"

namespace client::inputcheck {

namespace {

constexpr std::string_view target = "client::inputcheck";
using battle::camera::RtsCamera;
using battle::camera::VirtualCursor;
using states::AppState;

// Runs as a one-off system so that it receives its resources as parameters. It returns nothing, so
// the throw is how a failure gets back to start_match.
void start_local_match(engine::Commands commands, engine::Res<config::Launch> launch, engine::Res<config::Game> game,
                 engine::ResMut<net::MatchInfo> info, engine::ResMut<net::LobbyView> view,
                 engine::NextState<AppState>& next, engine::Res<engine::Time> time) {
    // Comes before start_local, which is handed the same match info and must find it already
    // reset.
    screens::reset_for_match(info.get(), view.get());
    // A failure is start_local's error; the script then ends the run.
    if (!start_local(commands, *launch, *game, info.get(), next, time->now()))
        throw std::runtime_error("the local match did not start");
}

const battle::scene::Scene* scene_of(engine::World& w) { return w.get_resource<battle::scene::Scene>(); }

// Points into the scene's current frame and is null without a scene or frame. Use it at once and
// do not keep it, as the frame it points into belongs to the scene.
const sim::state::AvatarState* own_avatar(engine::World& w) {
    const auto* scene = scene_of(w);
    return scene && scene->frame ? &scene->frame->own.avatar : nullptr;
}

// Falls back to seat 0 when there is no match info.
std::uint8_t local_seat(engine::World& w) {
    const auto* info = w.get_resource<net::MatchInfo>();
    return info ? info->seat : 0;
}

// The running client as the script sees it.
class WorldRig final : public Rig {
public:
    // Keeps references only, so the world and the folder path must both outlive the rig.
    WorldRig(engine::World& w, const std::filesystem::path& folder) : w_(w), folder_(folder) {}

    // The run_once result tests true on failure, hence the negation.
    bool start_match() override { return !theme::run_once(w_, ENGINE_SYSTEM(start_local_match)); }

    // The cursor is set even when nothing projects: an empty position clears it, so a failed aim
    // cannot leave the last target under the next click.
    bool aim(engine::Vec3 world) override {
        std::optional<std::pair<float, float>> at;
        if (auto view = camera_view()) at = project(view->camera, view->at, view->viewport, world);
        cursor(at);
        return at.has_value();
    }
    // The first avatar of the local seat decides the result. Without one the function returns
    // before reaching aim, which is why the old cursor survives.
    bool aim_avatar() override {
        const std::uint8_t seat = local_seat(w_);
        for (auto [avatar, transform] : w_.query<const island::Avatar, const engine::Transform>())
            if (avatar.seat == seat) return aim(transform.translation + engine::Vec3{0, 1.5f, 0});
        return false;
    }
    bool aim_minimap() override {
        std::optional<std::pair<float, float>> at;
        std::size_t count = 0;
        for (auto [node, map] : w_.query<const ui::ComputedNode, const hud::minimap::MinimapNode>()) {
            (void)map;
            ++count;
            // The node's centre is scaled to logical pixels, the unit project works in, so both
            // kinds of aim give the cursor the same coordinates.
            at = std::pair{node.centre.x * node.inverse_scale_factor, node.centre.y * node.inverse_scale_factor};
        }
        // With two minimaps the loop would leave the position of whichever came last, so any count
        // but one drops it.
        if (count != 1) at.reset();
        cursor(at);
        return at.has_value();
    }
    void cursor(std::optional<std::pair<float, float>> position) override {
        if (auto c = w_.get_resource_mut<VirtualCursor>()) c.set_if_changed(VirtualCursor{position});
    }
    // Events are sent only when there is exactly one primary window; otherwise the press is
    // dropped without an error and shows up as a failed verdict later.
    void button(engine::MouseButton b, bool pressed) override {
        if (primary_windows() == 1) engine::mouse_button_event(w_, b, pressed);
    }
    void key(engine::Key k, bool pressed) override {
        if (primary_windows() == 1) engine::key_event(w_, k, pressed);
    }
    void frame_army(sim::Vec2 centroid) override {
        // Checked first because the loop below writes to every camera it meets.
        if (w_.query<const RtsCamera>().count() != 1) return;
        const engine::Vec3 focus = world_of(centroid, 0);
        for (auto [cam] : w_.query<RtsCamera>()) {
            RtsCamera& c = cam.get();
            c.focus = focus;
            // The saved distance is restored only when leaving the island view. A camera already
            // in battle keeps its own distance, which an old saved value would overwrite.
            if (c.on_island) {
                c.on_island = false;
                c.distance = c.saved_distance;
            }
            c.pitch = battle::camera::battle_pitch;
            c.fov = battle::camera::battle_fov;
        }
    }
    void shoot(std::string_view name) override { inputcheck::shoot(w_, folder_, name); }
    void exit(int status) override {
        w_.write_message(status == 0 ? engine::AppExit::success() : engine::AppExit::error(status));
    }

    // The state alone is not enough: the other observers read the scene's frame, which may not be
    // there yet when the state changes.
    bool in_match() override {
        const auto* state = w_.get_resource<engine::State<AppState>>();
        const auto* scene = scene_of(w_);
        return state && state->get() == AppState::InGame && scene && scene->frame;
    }
    bool opening() override {
        const auto* scene = scene_of(w_);
        return scene && scene->frame && std::holds_alternative<sim::state::Phase::Opening>(scene->frame->phase.value);
    }
    bool avatar_held() override {
        const auto* a = own_avatar(w_);
        const auto* held = a ? std::get_if<sim::state::AvatarState::Held>(&a->value) : nullptr;
        return held && held->level == 1;
    }
    // Each get_if passes null on, so a missing frame, an avatar that is not standing and one
    // standing elsewhere all come out as false.
    bool avatar_at_centre() override {
        const auto* a = own_avatar(w_);
        const auto* standing = a ? std::get_if<sim::state::AvatarState::Standing>(&a->value) : nullptr;
        const auto* centre = standing ? std::get_if<sim::map::island::Spot::Centre>(&standing->spot.at) : nullptr;
        return centre && centre->level == 1;
    }
    bool avatar_selected() override {
        const auto* s = w_.get_resource<island::AvatarSelected>();
        return s && s->selected;
    }
    // More than one camera makes the answer false, whatever each of them shows.
    bool on_island() override {
        std::size_t n = 0;
        bool island = false;
        for (auto [cam] : w_.query<const RtsCamera>()) {
            ++n;
            island = cam.on_island;
        }
        return n == 1 && island;
    }
    bool heading_to(std::uint64_t slot) override {
        const auto* scene = scene_of(w_);
        // The qualification is needed: inside the class the plain name finds this one-argument
        // member and hides the free function.
        return scene && inputcheck::heading_to(*scene, slot);
    }
    engine::Vec3 pedestal(std::uint64_t slot) override {
        const auto* game = w_.get_resource<config::Game>();
        // Without the game config this gives the world origin, which aim then treats like any
        // other point.
        return game ? island::layout::pedestal(*game, 1, slot) : engine::Vec3{};
    }
    std::vector<Point> own_points() override {
        const auto* scene = scene_of(w_);
        return scene ? inputcheck::own_points(*scene, local_seat(w_)) : std::vector<Point>{};
    }
    std::vector<std::pair<float, float>> screen_points() override {
        std::vector<std::pair<float, float>> out;
        const auto view = camera_view();
        if (!view) return out;
        for (const Point& p : own_points())
            if (auto at = project(view->camera, view->at, view->viewport, world_of(p.at, 0.8f))) out.push_back(*at);
        return out;
    }
    engine::Vec3 world_of(sim::Vec2 at, float height) override {
        const auto* rotation = w_.get_resource<view::ViewRotation>();
        // Without a rotation, match y runs along negative world z: (3, 4) at height 0.8 becomes
        // (3, 0.8, -4).
        return rotation ? rotation->to_world_at(at, height) : engine::Vec3{at.x, height, -at.y};
    }
    sim::Vec2 map_centre() override {
        const auto* rotation = w_.get_resource<view::ViewRotation>();
        return rotation ? rotation->centre : sim::Vec2{};
    }
    std::size_t selected_units() override {
        const auto* selection = w_.get_resource<battle::units::Selection>();
        return selection ? selection->picked.size() : 0;
    }
    // One matching unit is enough. Picked units that have left the scene, have no order or have an
    // order of another kind are passed over.
    bool selected_moving(std::optional<std::pair<sim::Vec2, float>> near) override {
        const auto* selection = w_.get_resource<battle::units::Selection>();
        const auto* scene = scene_of(w_);
        if (!selection || !scene) return false;
        for (sim::ids::UnitId id : selection->picked) {
            const auto* unit = scene->unit(id);
            if (!unit || !unit->view.order) continue;
            const auto* move = std::get_if<protocol::frame::OrderView::Move>(&unit->view.order->value);
            if (!move) continue;
            if (!near) return true;
            // The order's target is converted to metres before it is compared with the radius,
            // which is in metres too. With a radius of 8 around (0, 0), a target at (5, 6) lies
            // 7.8 away and counts, while (6, 6) lies 8.5 away and does not.
            const sim::Vec2 to = battle::scene::metres(move->to);
            const float dx = to.x - near->first.x, dy = to.y - near->first.y;
            if (std::sqrt(dx * dx + dy * dy) <= near->second) return true;
        }
        return false;
    }

private:
    // What project needs, held as copies so that no query has to stay open while the caller uses
    // it.
    struct View {
        ::render::Camera3d camera;
        engine::GlobalTransform at;
        std::pair<float, float> viewport;
    };
    // Gives a view only for exactly one battle camera and one primary window, since a projection
    // through the wrong one would send the cursor astray. The viewport is filled in by the second
    // loop, after the camera count has shown that the view exists.
    std::optional<View> camera_view() {
        std::optional<View> view;
        std::size_t n = 0;
        for (auto [cam, camera, at] : w_.query<const RtsCamera, const ::render::Camera3d, const engine::GlobalTransform>()) {
            (void)cam;
            ++n;
            view = View{camera, at, {}};
        }
        if (n != 1) return std::nullopt;
        std::size_t windows = 0;
        for (auto [window, primary] : w_.query<const ::render::Window, const ::render::PrimaryWindow>()) {
            (void)primary;
            ++windows;
            view->viewport = {window.logical_width(), window.logical_height()};
        }
        if (windows != 1) return std::nullopt;
        return view;
    }
    std::size_t primary_windows() { return w_.query<const ::render::PrimaryWindow>().count(); }

    engine::World& w_;
    const std::filesystem::path& folder_;
};

// Uses real rather than game time, so the script's waits and deadlines do not depend on how the
// match clock runs. Without a Time resource it reads 0.
float seconds(engine::World& w) {
    const auto* time = w.get_resource<engine::Time>();
    return time ? static_cast<float>(time->real().elapsed_secs()) : 0.0f;
}

// The outcome of a screenshot arrives as an event, apart from the script's steps. A failure is
// only logged and changes no verdict.
void reported(const ::render::ScreenshotDone& done) {
    if (!done.ok) logging::error(target, fmt::format("input check screenshot failed: {}", done.message));
}

}  // namespace

// Turns a world point into logical window pixels with y downward, or nothing when it lies outside
// the view. With a 1600 x 900 viewport and a vertical field of 90 degrees, a point 8 right, 5 up
// and 10 ahead has nx 0.45 and ny 0.5, and lands at (1160, 225).
std::optional<std::pair<float, float>> project(const ::render::Camera3d& camera, const engine::GlobalTransform& at,
                                               std::pair<float, float> viewport, engine::Vec3 point) {
    const auto [w, h] = viewport;
    // Rejects zero, negative and NaN sizes before the divisions by w / h below.
    if (!(w > 0.0f) || !(h > 0.0f)) return std::nullopt;
    // Scaling the axes to unit length keeps a scaled camera transform from stretching the result.
    // A zero axis is returned as it is, to avoid dividing by zero.
    auto unit = [](engine::Vec3 v) {
        const float n = std::sqrt(engine::dot(v, v));
        return n > 0 ? v * (1.0f / n) : v;
    };
    const engine::Vec3 d = point - at.translation;
    const float x = engine::dot(d, unit(at.x_axis)), y = engine::dot(d, unit(at.y_axis)), z = engine::dot(d, unit(at.z_axis));
    float nx = 0, ny = 0;
    if (const auto* p = std::get_if<::render::Perspective>(&camera.projection)) {
        // The camera looks along its negative z, so -z is the depth. Points behind it must go
        // here, because dividing by a negative depth would mirror them into the view.
        if (!(-z > p->near)) return std::nullopt;
        const float t = std::tan(p->fov_y / 2.0f);
        nx = x / (-z * t * (w / h));
        ny = y / (-z * t);
    } else {
        const auto& o = std::get<::render::Orthographic>(camera.projection);
        nx = x / (o.half_height * (w / h));
        ny = y / o.half_height;
    }
    // Both edges of the view count as inside. The finite test is needed as well, since a NaN
    // passes the comparisons with 1.
    if (!std::isfinite(nx) || !std::isfinite(ny) || std::fabs(nx) > 1.0f || std::fabs(ny) > 1.0f) return std::nullopt;
    // Maps -1..1 to the window; y is flipped because ny grows upward and window pixels grow
    // downward.
    return std::pair{(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h};
}

std::vector<Point> own_points(const battle::scene::Scene& scene, std::uint8_t seat) {
    std::vector<Point> out;
    for (const battle::scene::SceneUnit& u : scene.units) {
        // Downed and hidden units are out of play: no box can pick them.
        if (u.view.owner.seat != seat || u.downed() || u.view.hidden) continue;
        out.push_back({u.id.value, u.pos});
    }
    return out;
}

// An avatar already standing on the pedestal counts as well as one walking there, so a short walk
// that ends before the verdict still passes.
bool heading_to(const battle::scene::Scene& scene, std::uint64_t slot) {
    if (!scene.frame) return false;
    // Compared as a whole, so the level must be 1 and the slot must match; the same slot on
    // another level does not count.
    const sim::map::island::Spot::Pedestal want{1, slot};
    auto is = [&](const sim::map::island::Spot& spot) {
        const auto* p = std::get_if<sim::map::island::Spot::Pedestal>(&spot.at);
        return p && *p == want;
    };
    const auto& avatar = scene.frame->own.avatar.value;
    if (const auto* s = std::get_if<sim::state::AvatarState::Standing>(&avatar)) return is(s->spot);
    if (const auto* walk = std::get_if<sim::state::AvatarState::Walking>(&avatar)) return is(walk->to);
    return false;
}

void shoot(engine::World& world, const std::filesystem::path& folder, std::string_view name) {
    ::render::request_screenshot(world, {std::nullopt, folder / (std::string(name) + ".png")});
}

// Without the launch option no Check is inserted, and run never starts. Otherwise the folder is
// made before the Check, so the screenshots and results have somewhere to go.
void begin(engine::Commands commands, engine::Res<config::Launch> launch,
           engine::MessageWriter<engine::AppExit> exit) {
    if (!launch->input_check) return;
    const std::filesystem::path folder = *launch->input_check;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error for create_directories, so a folder can be used again. The
    // second test covers a path that gave no error and still is not a folder.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        const std::string why = ec ? ec.message() : "not a folder";
        logging::error(target, fmt::format("cannot create the input check folder: {}", fmt::format("{}: {}", folder.string(), why)));
        // Nobody would end a client left running without its check.
        exit.write(engine::AppExit::error(1));
        return;
    }
    // Starts at step 0 with both times at 0, which is what tells advance to stamp them on its
    // first call.
    Check check;
    check.folder = folder;
    commands.insert_resource(std::move(check));
}

// Runs one frame of the script: copies the Check out, advances the copy against the live world and
// writes it back.
void run(engine::World& world) {
    auto check = world.get_resource_mut<Check>();
    if (!check) return;
    // The script's own copy, so that the rig may touch any resource.
    Check state = check.read();
    // The rig refers to the folder inside state, so it must not be used once state has been moved
    // from below.
    WorldRig rig(world, state.folder);
    advance(state, rig, seconds(world));
    // Looked up afresh because the rig had the whole world in between. If the Check is gone by
    // then, the new state is dropped.
    if (auto again = world.get_resource_mut<Check>()) again.set_if_changed(std::move(state));
}

void InputCheckPlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    // The condition keeps the system idle in an ordinary run, where begin inserts no Check.
    app.add_systems(engine::PreUpdate, ENGINE_SYSTEM(run).run_if(engine::resource_exists<Check>()));
    using Observer = void (*)(const ::render::ScreenshotDone&);
    // The observer is passed as a plain function pointer, and the same pointer supplies the name
    // it is registered under.
    app.world().observe<::render::ScreenshotDone>(static_cast<Observer>(&reported),
                                                  engine::detail::function_name<static_cast<Observer>(&reported)>());
}

}  // namespace client::inputcheck
