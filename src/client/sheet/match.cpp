// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/sheet/match.h"

#include <algorithm>

#include <fmt/format.h>

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/net/game_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/screens/play_online.h"
#include "client/start_local.h"
#include "client/states/app_state.h"
#include "client/theme/plugin.h"
#include "client/view/rotation.h"
#include "data/file.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/state.h"
#include "engine/system.h"
#include "engine/time.h"
#include "logging/logging.h"
#include "render/window.h"

namespace client::sheet::match {

namespace {

using states::AppState;

// Run once as a system by start(). A system returns nothing, so a refused start leaves it as an
// exception, and start() negates run_once's result to make false mean failure.
void start_local_match(engine::Commands commands, engine::Res<config::Launch> launch, engine::Res<config::Game> game,
                       engine::ResMut<net::MatchInfo> info, engine::ResMut<net::LobbyView> view,
                       engine::NextState<AppState>& next, engine::Res<engine::Time> time) {
    // The reset comes first: start_local is handed the same MatchInfo, and a later reset would
    // undo whatever it stored there.
    screens::reset_for_match(info.get(), view.get());
    if (!start_local(commands, *launch, *game, info.get(), next, time->now()))
        throw std::runtime_error("the local match did not start");
}

}  // namespace

bool start(engine::World& world) { return !theme::run_once(world, ENGINE_SYSTEM(start_local_match)); }

// A missing state, scene or frame counts as not begun, so this can be polled from the first update
// on. The frame is tested before its phase is read.
bool battle_begun(engine::World& world) {
    const auto* state = world.get_resource<engine::State<AppState>>();
    const auto* s = scene(world);
    return state && state->get() == AppState::InGame && s && s->frame && s->frame->phase.is_battle();
}

void give_up(engine::World& world, std::string_view target, std::string_view mode) {
    logging::error(target, fmt::format("{}: the battle did not start within {} s", mode, battle_limit_s));
    exit(world, 1);
}

// Without match facts the answer is 0, which is also a real seat; a caller that must tell the two
// apart has to look for MatchInfo itself.
std::uint8_t local_seat(engine::World& world) {
    const auto* info = world.get_resource<net::MatchInfo>();
    return info ? info->seat : 0;
}

const battle::scene::Scene* scene(engine::World& world) { return world.get_resource<battle::scene::Scene>(); }

std::vector<sim::ids::UnitId> units_of(const battle::scene::Scene& scene, std::uint8_t seat) {
    std::vector<sim::ids::UnitId> out;
    for (const battle::scene::SceneUnit& u : scene.units)
        if (u.view.owner.seat == seat) out.push_back(u.id);
    // The scene keeps the frame's order; the orders name the units by id.
    std::sort(out.begin(), out.end());
    return out;
}

const sim::map::MapGeometry* map(engine::World& world) {
    const auto* game = world.get_resource<config::Game>();
    return game && game->world ? &game->world->map() : nullptr;
}

// The seat is the index into the map's bases, so it is checked against their number: with two
// bases, seat 2 gives null.
const sim::map::Base* own_base(engine::World& world) {
    const auto* m = map(world);
    const std::uint8_t seat = local_seat(world);
    return m && seat < m->bases.size() ? &m->bases[seat] : nullptr;
}

bool has_link(engine::World& world) { return world.get_resource<net::GameLink>() != nullptr; }

// True means only that the command was handed to the link; nothing here waits for an answer to it.
bool send(engine::World& world, sim::command::Command command) {
    auto link = world.get_resource_mut<net::GameLink>();
    if (!link) return false;
    link.get().send(command);
    return true;
}

void look_at(engine::World& world, sim::Vec2 point) {
    if (world.query<const battle::camera::RtsCamera>().count() != 1) return;
    const auto* rotation = world.get_resource<view::ViewRotation>();
    // Without a rotation the match plane is laid on the view's ground unturned, with y running
    // along negative z: (10, 5) becomes (10, 0, -5).
    const engine::Vec3 focus = rotation ? rotation->to_world(point) : engine::Vec3{point.x, 0, -point.y};
    for (auto [cam] : world.query<battle::camera::RtsCamera>()) {
        battle::camera::RtsCamera& c = cam.get();
        // Must run before on_island is cleared. Off the island the current distance is kept, since
        // saved_distance would overwrite the player's own zoom.
        if (c.on_island) c.distance = c.saved_distance;
        c.on_island = false;
        c.focus = focus;
        c.pitch = battle::camera::battle_pitch;
        c.fov = battle::camera::battle_fov;
    }
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> window_size(engine::World& world) {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    std::size_t n = 0;
    for (auto [window] : world.query<const ::render::Window>()) {
        ++n;
        size = std::pair{window.physical_width, window.physical_height};
    }
    // The loop keeps the last window it saw, so the count decides whether that size means
    // anything: no window or two of them give none.
    if (n != 1) return std::nullopt;
    return size;
}

// Only writes a message, so the calling code runs on after it. Callers must return or stop their
// own steps themselves.
void exit(engine::World& world, int status) {
    world.write_message(status == 0 ? engine::AppExit::success() : engine::AppExit::error(status));
}

void write_and_exit(engine::World& world, std::string_view target, const std::filesystem::path& path,
                    const std::string& text, std::string_view noun, std::string_view done) {
    auto written = data::file::write_whole(path, [&](std::ostream& out) { out << text; });
    if (!written) {
        logging::error(target, fmt::format("cannot write the {}: {}", noun, written.error()));
        exit(world, 1);
        // Without this return the success line would be logged too, and a second exit message with
        // status 0 would follow the failure.
        return;
    }
    logging::info(target, fmt::format("{} written to {}\n{}", done, path.string(), text));
    exit(world, 0);
}

}  // namespace client::sheet::match
