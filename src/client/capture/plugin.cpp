// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/capture/plugin.h"
#include "client/screens/loading/veil.h"

#include <fmt/format.h>

#include <chrono>
#include <set>
#include <stdexcept>

#include "client/automation/folder.h"
#include "client/config/game.h"
#include "client/hud/abilities/bar.h"
#include "client/hud/hud.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/net/game_link.h"
#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/screens/almanac/button.h"
#include "client/screens/button.h"
#include "client/screens/home/home.h"
#include "client/screens/play_online.h"
#include "client/screens/press.h"
#include "client/start_local.h"
#include "client/states/app_state.h"
#include "client/theme/plugin.h"
#include "client/view/rotation.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "logging/logging.h"
#include "ui/node.h"

namespace client::capture {

namespace {

constexpr std::string_view target = "client::capture";
using battle::camera::RtsCamera;
using states::AppState;

// Run once on demand by WorldRig::start_local. The exception is how a failed start gets out of the
// system: the rig sees run_once report an error and answers false.
void start_local_match(engine::Commands commands, engine::Res<config::Launch> launch, engine::Res<config::Game> game,
                       engine::ResMut<net::MatchInfo> info, engine::ResMut<net::LobbyView> view,
                       engine::NextState<AppState>& next, engine::Res<engine::Time> time) {
    // Must come before start_local, which is handed the same info: a later reset could wipe what
    // the start put there.
    screens::reset_for_match(info.get(), view.get());
    // start_local logs why; the tour then ends the run.
    if (!start_local(commands, *launch, *game, info.get(), next, time->now()))
        throw std::runtime_error("the local match did not start");
}

void start_search(engine::Commands commands, engine::OptResMut<net::LobbyLink> link,
                  engine::ResMut<net::LobbyView> view, engine::Res<config::Launch> launch,
                  engine::Res<config::Game> game, engine::Res<net::ProfileStore> store,
                  engine::Res<engine::Time> time) {
    // The link is optional: without one a null pointer is passed on instead of the search being
    // skipped here.
    screens::play_online(commands, link ? &link.get() : nullptr, view.get(), *launch, *game, *store, time->now());
}

// The running client as the scripts see it. Resources are written only
// when a script acts, so that the parts that follow them see a change only
// then.
class WorldRig final : public Rig {
public:
    // Both references are only borrowed. run_script passes the folder of its own Tour copy, so
    // that copy must outlive the rig and must not be moved from while the rig is in use.
    WorldRig(engine::World& w, const std::filesystem::path& folder) : w_(w), folder_(folder) {}

    AppState state() override {
        const auto* s = w_.get_resource<engine::State<AppState>>();
        return s ? s->get() : AppState::Menu;
    }
    bool menu_built() override { return w_.query<const screens::home::PagePanel>().count() > 0; }
    bool veiled() override { return w_.query<const screens::loading::LoadingVeil>().count() > 0; }
    bool has_frame() override { return frame() != nullptr; }
    // Having a frame is not enough: during the Opening phase this is still false.
    bool battle_started() override {
        const auto* f = frame();
        return f && !std::holds_alternative<sim::state::Phase::Opening>(f->phase.value);
    }
    bool choice_pending() override {
        const auto* f = frame();
        return f && f->own.pending.has_value();
    }
    bool level_ready() override {
        const auto* scene = w_.get_resource<battle::scene::Scene>();
        const auto* game = w_.get_resource<config::Game>();
        // The qualified name reaches the free function; unqualified, the member of the same name
        // would hide it. The same holds for shoot, look_at and the island views below.
        return scene && game && game->world && capture::level_ready(game->world->data(), scene->frame);
    }
    std::optional<sim::Vec2> forecourt() override {
        const auto* game = w_.get_resource<config::Game>();
        if (!game || !game->world) return std::nullopt;
        const auto& bases = game->world->map().bases;
        const std::uint8_t s = seat();
        // The seat comes from MatchInfo and may not fit the map's bases, so it is checked before
        // it is used as an index.
        if (s >= bases.size()) return std::nullopt;
        return bases[s].forecourt_centre;
    }
    // Tries the loaded map first, then the centre held by the view rotation, and last a default
    // point, so a script has a point to look at in any case.
    sim::Vec2 map_centre() override {
        const auto* game = w_.get_resource<config::Game>();
        if (game && game->world) return game->world->map().centre;
        const auto* rotation = w_.get_resource<view::ViewRotation>();
        return rotation ? rotation->centre : sim::Vec2{};
    }
    std::vector<sim::ids::UnitId> own_units() override {
        std::vector<sim::ids::UnitId> out;
        const auto* scene = w_.get_resource<battle::scene::Scene>();
        if (!scene) return out;
        for (const battle::scene::SceneUnit& u : scene->units)
            if (u.view.owner.seat == seat()) out.push_back(u.id);
        return out;
    }
    // The first own structure in the container's iteration order, not the nearest or most
    // important one.
    std::optional<sim::ids::StructureId> own_structure() override {
        const auto* scene = w_.get_resource<battle::scene::Scene>();
        if (!scene) return std::nullopt;
        for (const auto& [id, s] : scene->structures)
            if (s.owner == seat()) return id;
        return std::nullopt;
    }
    std::optional<std::string> first_power() override {
        const auto* f = frame();
        if (!f || f->own.powers.empty()) return std::nullopt;
        return f->own.powers.begin()->first;
    }
    bool searching() override {
        const auto* view = w_.get_resource<net::LobbyView>();
        return view && view->queued_since.has_value();
    }
    // Seconds since the lobby found a match, on the engine's clock; none while no match has been
    // found, which a script can tell apart from 0 s.
    std::optional<double> found_for() override {
        const auto* view = w_.get_resource<net::LobbyView>();
        const auto* time = w_.get_resource<engine::Time>();
        if (!view || !view->found || !time) return std::nullopt;
        return std::chrono::duration<double>(time->now() - view->found->at).count();
    }
    bool accepted() override {
        const auto* view = w_.get_resource<net::LobbyView>();
        return view && view->accepted_self;
    }

    void shoot(std::string_view name) override { capture::shoot(w_, folder_, name); }
    void show_page(screens::home::Page page) override {
        if (auto p = w_.get_resource_mut<screens::home::Page>()) p.set_if_changed(page);
    }
    void show_entry(const screens::almanac::book::EntryId& entry) override {
        if (auto shown = w_.get_resource_mut<screens::almanac::Shown>())
            shown.set_if_changed(screens::almanac::Shown{entry, std::nullopt, entry.shelf()});
    }
    // run_once returns an error or nothing, so the negation reads as success.
    bool start_local() override { return !theme::run_once(w_, ENGINE_SYSTEM(start_local_match)); }
    void play_online() override {
        // A failure is only logged; the script gets no result from this call and can follow the
        // search through searching and found_for.
        if (auto error = theme::run_once(w_, ENGINE_SYSTEM(start_search)))
            logging::warn(target, fmt::format("the online search did not start: {}", *error));
    }
    void send(const sim::command::Command& command) override {
        if (auto link = w_.get_resource_mut<net::GameLink>()) link->send(command);
    }
    bool press_accept() override {
        // Acts like a click by writing the pressed state onto the first button whose value holds
        // the variant's first alternative. The scripts are scheduled before MenuPresses, so the
        // press is already there when those systems run. False means no such button exists yet and
        // the script may try again.
        for (auto [interaction, button] : w_.query<ui::Interaction, const screens::MenuButton>()) {
            if (button.value.index() != 0) continue;
            interaction.get() = ui::Interaction::pressed;
            return true;
        }
        return false;
    }
    void pick() override {
        const auto* launch = w_.get_resource<config::Launch>();
        if (auto link = w_.get_resource_mut<net::LobbyLink>(); link && launch)
            link->send(protocol::lobby::ClientRequest{protocol::lobby::ClientRequest::Pick{launch->hero}});
    }
    void unpin_pointer() override {
        // Looks through read first, since going through the mutable access would mark the pointer
        // as changed even when nothing is forced.
        if (auto pointer = w_.get_resource_mut<battle::orders::Pointer>(); pointer && pointer.read().forced)
            pointer->forced.reset();
    }
    void look_at(sim::Vec2 point) override {
        const auto* rotation = w_.get_resource<view::ViewRotation>();
        const view::ViewRotation r = rotation ? *rotation : view::ViewRotation{};
        camera([&](RtsCamera& c) { capture::look_at(c, r, point); });
    }
    void island_overview() override {
        const float s = span();
        camera([&](RtsCamera& c) { capture::island_overview(c, s); });
    }
    void island_close() override {
        const float s = span();
        camera([&](RtsCamera& c) { capture::island_close(c, s); });
    }
    void select_units(const std::vector<sim::ids::UnitId>& units) override {
        // Replaces the picked units instead of adding to them; the set drops duplicates. The
        // selected building is left alone, as select_structure leaves the units.
        if (auto selection = w_.get_resource_mut<battle::units::Selection>())
            selection->picked = std::set<sim::ids::UnitId>(units.begin(), units.end());
    }
    void select_structure(std::optional<sim::ids::StructureId> structure) override {
        if (auto selection = w_.get_resource_mut<battle::units::Selection>()) selection->building = structure;
    }
    void mark(sim::Vec2 point, float time) override {
        const auto* rotation = w_.get_resource<view::ViewRotation>();
        // Without a rotation, match y becomes world -z: (3, 5) lands at (3, 0, -5).
        const engine::Vec3 at = rotation ? rotation->to_world(point) : engine::Vec3{point.x, 0, -point.y};
        if (auto markers = w_.get_resource_mut<battle::orders::Markers>())
            markers->mark(at, time, battle::orders::MarkKind::Move);
    }
    void open_shop(std::optional<sim::state::Shop> shop) override {
        if (auto open = w_.get_resource_mut<hud::ShopOpen>()) open.set_if_changed(hud::ShopOpen{shop});
    }
    void debug_overlay(bool shown) override {
        if (auto overlay = w_.get_resource_mut<hud::DebugOverlay>()) overlay.set_if_changed(hud::DebugOverlay{shown});
    }
    void preview_first_power() override {
        std::optional<engine::Entity> first;
        for (auto [entity, slot] : w_.query<engine::Entity, const hud::abilities::Slot>())
            if (slot.index == 0 && !first) first = entity;
        // Also assigned when no slot with index 0 was found, which clears an earlier preview.
        if (auto preview = w_.get_resource_mut<hud::tooltip::TipPreview>()) preview->entity = first;
    }
    void exit(int status) override {
        // Only posts a message; the call returns and the script's remaining code still runs.
        w_.write_message(status == 0 ? engine::AppExit::success() : engine::AppExit::error(status));
    }

private:
    // Points into the Scene resource, so the result is for immediate use and must not be kept
    // across a change of the scene. Null without a scene or before its first frame.
    const protocol::frame::Frame* frame() {
        const auto* scene = w_.get_resource<battle::scene::Scene>();
        return scene && scene->frame ? &*scene->frame : nullptr;
    }
    std::uint8_t seat() {
        const auto* info = w_.get_resource<net::MatchInfo>();
        return info ? info->seat : 0;
    }
    // How far the island's outer edge lies from the point its distance is measured from: a
    // distance of 40 m and a radius of 10 m give 50. The island views scale with it; without a
    // loaded world it is 0.
    float span() {
        const auto* game = w_.get_resource<config::Game>();
        if (!game || !game->world) return 0.0f;
        const auto& island = game->world->data().map.island;
        return island.island_distance_m + island.island_radius_m;
    }
    // The one battle camera; nothing when there is not exactly one.
    template <class F>
    void camera(F move) {
        // The count is taken by a query of its own, so that with no camera or several of them move
        // is never called.
        if (w_.query<const RtsCamera>().count() != 1) return;
        for (auto [c] : w_.query<RtsCamera>()) move(c.get());
    }

    engine::World& w_;
    const std::filesystem::path& folder_;
};

// Taken from the virtual clock, not the real one, so the scripts' time follows the game's; 0
// without a Time resource.
float game_seconds(engine::World& w) {
    const auto* time = w.get_resource<engine::Time>();
    return time ? static_cast<float>(time->virtual_clock().elapsed_secs()) : 0.0f;
}

// Wraps one script as a system: copy the Tour out, let the script work on the copy through a rig,
// then put it back. Whatever is written to the Tour resource itself while the script runs is
// overwritten at the end, so a script must change only the Tour it is given.
template <void (*Script)(Tour&, Rig&, float)>
void run_script(engine::World& world) {
    auto tour = world.get_resource_mut<Tour>();
    if (!tour || tour.read().finished) return;
    // The script's own copy, so that the rig may touch any resource.
    Tour state = tour.read();
    WorldRig rig(world, state.folder);
    Script(state, rig, game_seconds(world));
    // Looked up afresh, because the script may have changed the world and the earlier access may
    // no longer hold.
    if (auto again = world.get_resource_mut<Tour>()) again.get() = std::move(state);
}

}  // namespace

// The Tour is inserted only once the folder exists. If it cannot be made, the error is logged and
// the client runs on as it would without a capture, since the tour systems need that resource.
void begin(engine::Commands commands, engine::Res<config::Launch> launch) {
    if (!launch->capture) return;
    auto made = automation::make_folder(*launch->capture);
    if (!made) {
        logging::error(target, fmt::format("cannot create the capture folder: {}", made.error()));
        return;
    }
    Tour tour;
    tour.folder = *launch->capture;
    tour.local = launch->local;
    commands.insert_resource(std::move(tour));
}

// The three systems run in this order on the same Tour, each starting from what the one before put
// back; when one sets finished, the next ones return at once in the same update.
void pages(engine::World& world) { run_script<&capture::pages_step>(world); }
void local_tour(engine::World& world) { run_script<&capture::local_step>(world); }
void online_tour(engine::World& world) { run_script<&capture::online_step>(world); }

// Only requests the picture. The outcome arrives later as a ScreenshotDone event, which settled
// passes on to the tour by path.
void shoot(engine::World& world, const std::filesystem::path& folder, std::string_view name) {
    ::render::request_screenshot(world, {std::nullopt, shot_path(folder, name)});
}

// The observer is registered in every run, with or without a capture, so a missing Tour is normal
// here and the event is ignored.
void settled(const ::render::ScreenshotDone& done, engine::OptResMut<Tour> tour) {
    if (tour) reported(tour.get(), done.path, done.ok, done.message);
}

// Changes the focus and distance but neither pitch nor field of view, so those stay as the
// previous view left them.
void look_at(RtsCamera& camera, const view::ViewRotation& rotation, sim::Vec2 point) {
    camera.on_island = false;
    camera.focus = rotation.to_world(point);
    camera.distance = 60.0f;
}

void island_overview(RtsCamera& camera, float span) {
    // Saves the battle view only when coming from it. On a second call the focus is already the
    // island's, and saving that would lose the view to return to.
    if (!camera.on_island) {
        camera.saved_focus = camera.focus;
        camera.saved_distance = camera.distance;
    }
    camera.on_island = true;
    camera.focus = battle::camera::island_focus;
    // Scales with the island's reach, so that a larger one still fits: a span of 50 gives a
    // distance of 130.
    camera.distance = 2.6f * span;
    camera.pitch = battle::camera::island_pitch;
    camera.fov = battle::camera::island_fov;
}

// Sets neither pitch, field of view nor the saved view, so it relies on island_overview having run
// before it. With a span of 50 the focus moves 53 towards -z from the island's focus and the
// distance becomes 250.
void island_close(RtsCamera& camera, float span) {
    camera.on_island = true;
    camera.focus = {0.0f, 1.5f, battle::camera::island_focus.z - span - 3.0f};
    camera.distance = 5.0f * span;
}

void CapturePlugin::build(engine::App& app) {
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    // The order before MenuPresses matters for press_accept, whose simulated press is meant for
    // the systems in that set. Without a Tour none of the three runs.
    app.add_systems(engine::Update, engine::SystemGroup(ENGINE_SYSTEM(pages), ENGINE_SYSTEM(local_tour),
                                                        ENGINE_SYSTEM(online_tour))
                                        .chain()
                                        .before(engine::set_label<screens::MenuPresses>())
                                        .run_if(engine::resource_exists<Tour>()));
    using Observer = void (*)(const ::render::ScreenshotDone&, engine::OptResMut<Tour>);
    app.world().observe<::render::ScreenshotDone>(static_cast<Observer>(&settled),
                                                  engine::detail::function_name<static_cast<Observer>(&settled)>());
}

}  // namespace client::capture
