#include "client/standin.h"

#include <cstdio>
#include <string>

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/ledger/ledger.h"
#include "client/net/game_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/screens/play_online.h"
#include "client/start_local.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "logging/logging.h"
#include "netclient/timeline/timeline.h"

namespace client::standin {

namespace {

using states::AppState;
constexpr const char* target = "client::standin";

template <AppState S>
void entered(engine::Res<engine::Time> time) {
    logging::info(target, std::string("entered ") + state_name(S), {{"at_s", time->real().elapsed_secs()}});
}

void start_match(engine::Commands commands, engine::ResMut<Standin> standin, engine::Res<config::Launch> launch,
                 engine::Res<config::Game> game, engine::ResMut<net::MatchInfo> info,
                 engine::ResMut<net::LobbyView> view, engine::NextState<AppState>& next,
                 engine::Res<engine::Time> time, engine::MessageWriter<engine::AppExit> exit) {
    // Those modes start their own match when their script says so, and the
    // studio a second after start-up.
    if (!launch->local || stages_own_match(*launch) || launch->studio || standin.read().started) return;
    standin->started = true;
    screens::reset_for_match(info.get(), view.get());
    // The match the command line asked for is all this run is for: without
    // it there is nothing to show, so the program ends as any other start-up
    // failure does.
    auto started = start_local(commands, *launch, *game, info.get(), next, time->now());
    if (!started) {
        std::fprintf(stderr, "error: %s\n", started.error().c_str());
        std::fflush(stderr);
        exit.write(engine::AppExit::error(1));
    }
}

void play(engine::ResMut<Standin> standin, engine::OptResMut<net::GameLink> link, engine::Res<config::Game> game,
          engine::Res<config::Launch> launch, engine::Res<netclient::timeline::Timeline> timeline,
          engine::Res<net::MatchInfo> info, engine::Res<engine::Time> time) {
    if (timeline->frames().empty() || !game->world) return;
    const protocol::frame::Frame& frame = *timeline->frames().back();
    Standin& s = standin.get();
    const engine::Duration now = time->now();
    if (!s.last_progress || now - *s.last_progress >= progress_every) {
        s.last_progress = now;
        unsigned own = 0;
        for (const auto& [id, unit] : frame.units)
            if (unit.owner.seat == info->seat) ++own;
        logging::info(target, "progress", {{"tick", frame.tick}, {"units", own}, {"gold", frame.own.gold},
                                           {"level", frame.own.level}});
    }
    if (!link || (s.planned_any && frame.tick <= s.planned_tick)) return;
    s.planned_any = true;
    s.planned_tick = frame.tick;
    auto plan = netclient::scripted::plan(game->world->data(), frame, s.pacing);
    s.pacing = plan.pacing;
    // A person's match is the person's: the scripted orders play the local
    // seat only for a run a program drives. A person walks the avatar onto
    // a pedestal with a click on the island.
    if (!plays_seat(*launch)) return;
    for (const auto& command : plan.commands) link->send(command);
}

// Every match starts afresh: a second match from the menu counts its ticks
// from the start again.
void forget_loading(engine::ResMut<Standin> standin) {
    Standin& s = standin.get();
    s.loaded = false;
    s.pacing = {};
    s.planned_tick = 0;
    s.planned_any = false;
    s.last_progress.reset();
}

void report_loaded(engine::ResMut<Standin> standin, engine::OptResMut<net::GameLink> link,
                   engine::Res<net::MatchInfo> info) {
    if (!link || !info->joined || standin.read().loaded) return;
    standin->loaded = true;
    link->report_loading(100);
}

}  // namespace

// The input check plays the local seat with its own clicks, the capture
// tour, the sheets, the bench and the sound check with their own orders.
bool plays_seat(const config::Launch& launch) {
    return launch.local && launch.unattended && !stages_own_match(launch);
}

bool stages_own_match(const config::Launch& launch) {
    return launch.input_check || launch.capture || launch.camera_sheet || launch.look_sheet || launch.map_sheet ||
           launch.bench || launch.sound_check;
}

const char* state_name(AppState s) {
    switch (s) {
        case AppState::Menu: return "Menu";
        case AppState::HeroSelect: return "HeroSelect";
        case AppState::Connecting: return "Connecting";
        case AppState::InGame: return "InGame";
        case AppState::Results: return "Results";
    }
    return "?";
}

void StandinPlugin::build(engine::App& app) {
    app.init_resource<Standin>();
    app.add_systems(engine::OnEnter(AppState::Menu), ENGINE_SYSTEM(entered<AppState::Menu>));
    app.add_systems(engine::OnEnter(AppState::HeroSelect), ENGINE_SYSTEM(entered<AppState::HeroSelect>));
    app.add_systems(engine::OnEnter(AppState::Connecting), ENGINE_SYSTEM(entered<AppState::Connecting>));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(entered<AppState::InGame>));
    app.add_systems(engine::OnEnter(AppState::Results), ENGINE_SYSTEM(entered<AppState::Results>));
    app.add_systems(engine::Update, ENGINE_SYSTEM(start_match).run_if(engine::in_state(AppState::Menu)));
    app.add_systems(engine::OnEnter(AppState::Connecting), ENGINE_SYSTEM(forget_loading));
    if (reports_loading)
        app.add_systems(engine::Update, ENGINE_SYSTEM(report_loaded).run_if(engine::in_state(AppState::Connecting)));
    app.add_systems(engine::Update, ENGINE_SYSTEM(play).run_if(engine::in_state(AppState::InGame)));
}

}  // namespace client::standin
