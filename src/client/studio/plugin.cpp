// Battle headers first: they say render:: for the renderer.
#include "client/battle/camera/camera.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/scene/patches.h"
#include "client/battle/scene/scene.h"
#include "client/island/motion.h"
#include "client/screens/loading/veil.h"
#include "client/studio/apply.h"
#include "client/studio/patches.h"
#include "client/studio/plugin.h"

#include <fmt/format.h>

#include "client/automation/folder.h"
#include "client/config/game.h"
#include "client/net/game_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/screens/play_online.h"
#include "client/start_local.h"
#include "client/states/app_state.h"
#include "client/theme/plugin.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "logging/logging.h"
#include "render/components.h"
#include "render/screenshot.h"

namespace client::studio {

namespace {

constexpr std::string_view target = "client::studio";
using battle::camera::RtsCamera;
using states::AppState;

// Written as a system so that start_match can run it once and have its resources filled in by the
// engine.
void start_local_match(engine::Commands commands, engine::Res<config::Launch> launch, engine::Res<config::Game> game,
                       engine::ResMut<net::MatchInfo> info, engine::ResMut<net::LobbyView> view,
                       engine::NextState<AppState>& next, engine::Res<engine::Time> time) {
    // The reset has to come before the start: start_local gets the same MatchInfo, and a later
    // reset would clear whatever it had set there.
    screens::reset_for_match(info.get(), view.get());
    // start_local logs its own failure; the studio's join limit then ends the run.
    (void)start_local(commands, *launch, *game, info.get(), next, time->now());
}

const battle::scene::Scene* scene_of(engine::World& w) { return w.get_resource<battle::scene::Scene>(); }

// Gathers the entities first, so that callers can remove or change components after the query has
// ended instead of while it is being walked.
std::vector<engine::Entity> battle_cameras(engine::World& w) {
    std::vector<engine::Entity> out;
    for (auto [e, cam] : w.query<engine::Entity, const RtsCamera>()) {
        (void)cam;
        out.push_back(e);
    }
    return out;
}

// The running client as the stage machine sees it.
class WorldRig final : public Rig {
public:
    // Keeps only a reference to the world. run makes a new rig each frame, so nothing may be
    // remembered in it from one frame to the next.
    explicit WorldRig(engine::World& w) : w_(w) {}

    // False means only that the system itself could not be run. A start_local that fails still
    // gives true here, because its result is dropped in start_local_match.
    bool start_match() override {
        if (auto failed = theme::run_once(w_, ENGINE_SYSTEM(start_local_match))) {
            logging::error(target, "studio: cannot start the local match: " + *failed);
            return false;
        }
        return true;
    }
    bool in_match() override {
        // The state and the scene may both be absent, so the pointers are tested before use; a
        // scene without a frame does not count as a match yet.
        const auto* state = w_.get_resource<engine::State<AppState>>();
        const auto* scene = scene_of(w_);
        // On screen: the loading veil, which lies over the first moments of
        // a match, is gone.
        return state && state->get() == AppState::InGame && scene && scene->frame &&
               w_.query<const screens::loading::LoadingVeil>().count() == 0;
    }
    // None stands for "no frame to ask", while Other covers each phase of the frame besides
    // opening and battle.
    Phase phase() override {
        const auto* scene = scene_of(w_);
        if (!scene || !scene->frame) return Phase::None;
        const auto& p = scene->frame->phase.value;
        if (std::holds_alternative<sim::state::Phase::Opening>(p)) return Phase::Opening;
        if (std::holds_alternative<sim::state::Phase::Battle>(p)) return Phase::Battle;
        return Phase::Other;
    }
    void walk_to_first_pedestal() override {
        // Without a GameLink nothing is sent and the caller is not told.
        if (auto link = w_.get_resource_mut<net::GameLink>())
            link->send(sim::command::Command{sim::command::Command::WalkAvatar{1, 0}});
    }
    void freeze(bool on) override { studio::freeze(w_, on); }
    // Takes the pass off the cameras that exist at this moment; a battle camera spawned later is
    // not affected.
    void remove_fog() override {
        for (engine::Entity e : battle_cameras(w_)) w_.remove<battle::fogpass::FogPass>(e);
    }
    void apply(const Request& request) override { studio::apply(w_, request); }
    // Puts back the pitch and field of view only; the other camera fields keep what they hold.
    void reset_camera() override {
        for (engine::Entity e : battle_cameras(w_))
            if (auto cam = w_.get_mut<RtsCamera>(e)) {
                cam->pitch = battle::camera::battle_pitch;
                cam->fov = battle::camera::battle_fov;
            }
    }
    // This only places the request. The outcome arrives later as a ScreenshotDone event, which the
    // observer below hands to the Studio.
    void screenshot(const std::filesystem::path& path) override {
        ::render::request_screenshot(w_, {std::nullopt, path});
    }
    void exit(int status) override {
        w_.write_message(status == 0 ? engine::AppExit::success() : engine::AppExit::error(status));
    }

private:
    engine::World& w_;
};

// The Studio is optional since the observer is registered in every client, so a finished
// screenshot outside studio mode is ignored.
void reported(const ::render::ScreenshotDone& done, engine::OptResMut<Studio> studio) {
    if (studio) studio::reported(studio.get(), done.path, done.ok, done.message);
}

// Leaves a resource that is already in the world as it is, so values set before the plugin is
// built survive.
template <class T>
void insert_absent(engine::App& app) {
    if (!app.world().has<T>()) app.insert_resource(T{});
}

// Compares with the plugin order as it stands at the call, by full name; the strings in build must
// match the names the app records.
bool has_plugin(const engine::App& app, std::string_view name) {
    for (const std::string& p : app.plugin_order())
        if (p == name) return true;
    return false;
}

}  // namespace

// Inserting Studio at the end is what switches the mode on, since the systems added in build have
// its existence as their run condition. Each early return therefore leaves them off.
void begin(engine::Commands commands, engine::Res<config::Launch> launch) {
    if (!launch->studio) return;
    const std::filesystem::path folder = *launch->studio;
    // The folder is a command channel (orders, look tuning, quitting):
    // made owner-only, and an existing one that others may write is named.
    auto made = automation::make_folder(folder, automation::Access::Private);
    if (!made) {
        logging::error(target, fmt::format("cannot create the studio folder: {}", made.error()));
        return;
    }
    // A warning does not stop the mode; only a folder that could not be made does.
    if (made->warning) logging::warn(target, *made->warning);
    commands.insert_resource(opened(folder, launch->studio_warm_up, launch->studio_opening));
}

// Takes the whole world because a step may touch any resource. While step runs, the Studio in the
// world is a moved-from shell, so the code called through the rig must not read the machine's
// state from there.
void run(engine::World& world) {
    auto studio = world.get_resource_mut<Studio>();
    if (!studio) return;
    const auto* time = world.get_resource<engine::Time>();
    // Uses the real clock for the machine's waits; with no Time resource the time is 0.
    const double now = time ? time->real().elapsed_secs() : 0.0;
    // The machine works on its own copy, so that the rig may touch any
    // resource (and insert new ones) while it runs.
    Studio state = std::move(studio.get());
    WorldRig rig(world);
    step(state, rig, now);
    // Looked up anew, as inserting resources during the step may have made the earlier handle
    // stale. If Studio has been removed meanwhile, the state is dropped.
    if (auto again = world.get_resource_mut<Studio>()) again.get() = std::move(state);
}

// Runs each frame, so labels spawned while the switch is on are hidden too. It only ever hides;
// switching Unlabelled off does not make a label visible from here.
void unlabel(engine::World& world) {
    const auto* off = world.get_resource<Unlabelled>();
    if (!off || !off->on) return;
    std::vector<engine::Entity> labels;
    for (auto [e, label] : world.query<engine::Entity, const island::Label>()) {
        (void)label;
        labels.push_back(e);
    }
    // Labels without a Visibility component are skipped.
    for (engine::Entity e : labels)
        if (auto v = world.get_mut<engine::Visibility>(e)) v.set_if_changed(engine::Visibility::hidden);
}

// The staging resources come first and without a condition, so code that asks for them finds them
// in every client. The systems are also added in every client and held back by run conditions.
void StudioPlugin::build(engine::App& app) {
    insert_absent<Wrecks>(app);
    insert_absent<Conquered>(app);
    insert_absent<Mending>(app);
    insert_absent<Crowned>(app);
    insert_absent<Traits>(app);
    insert_absent<Reach>(app);
    insert_absent<Unlabelled>(app);
    insert_absent<Woods>(app);
    insert_absent<Zapping>(app);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(begin));
    // A condition checked at run time is needed because begin inserts Studio only at start-up,
    // after build has returned.
    const auto on = engine::resource_exists<Studio>();
    app.add_systems(engine::Update, ENGINE_SYSTEM(run).run_if(on));

    engine::SystemGroup patches = engine::group(ENGINE_SYSTEM(show_wrecks), ENGINE_SYSTEM(show_conquest),
                                                ENGINE_SYSTEM(show_menders), ENGINE_SYSTEM(show_crowns),
                                                ENGINE_SYSTEM(show_zaps), ENGINE_SYSTEM(show_traits),
                                                ENGINE_SYSTEM(show_woods), ENGINE_SYSTEM(show_reach));
    // Both conditions must hold: the patches take Scene as a required resource, and a client with
    // the studio on may have no scene yet.
    patches.chain().run_if(on).run_if(engine::resource_exists<battle::scene::Scene>());
    // After the rebuild and, through the set, before the battle's readers.
    if (has_plugin(app, "client::battle::BattlePlugin")) {
        patches.in_set<battle::scene::Patches>();
        patches.after(ENGINE_SYSTEM(battle::scene::refresh));
    }
    app.add_systems(engine::Update, patches);

    auto hide = ENGINE_SYSTEM(unlabel).run_if(on);
    // Hiding has to come before visibility is passed down the hierarchy, or a new label would
    // still show for one frame.
    if (has_plugin(app, "render::RenderPlugin")) hide.before(ENGINE_SYSTEM(::render::propagate_visibility_system));
    app.add_systems(engine::PostUpdate, hide);

    using Observer = void (*)(const ::render::ScreenshotDone&, engine::OptResMut<Studio>);
    // The cast picks the observer among two functions called reported: the one above, and the
    // studio's own that it calls.
    app.world().observe<::render::ScreenshotDone>(static_cast<Observer>(&reported),
                                                  engine::detail::function_name<static_cast<Observer>(&reported)>());
}

}  // namespace client::studio
