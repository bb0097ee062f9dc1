/*
 * Connects the ledger to the running client. Entering Connecting resets it, and track then feeds
 * it network events and the timeline's frames on each update while connecting or in game.
 */
#include "client/ledger/ledger_plugin.h"

#include "client/states/app_state.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"

namespace client::ledger {

using states::AppState;

void LedgerPlugin::build(engine::App& app) {
    app.init_resource<Ledger>();
    app.add_systems(engine::OnEnter(AppState::Connecting), ENGINE_SYSTEM(reset));
    app.add_systems(engine::Update, ENGINE_SYSTEM(track).run_if(engine::any_of(engine::in_state(AppState::InGame),
                                                                               engine::in_state(AppState::Connecting))));
}

void reset(engine::ResMut<Ledger> ledger, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info) {
    // A rejoin continues the same match, so the tallies so far are kept.
    if (info->rejoin) return;
    Ledger fresh;
    // With no world the rate is 0, which observe treats as 1.
    fresh.tick_rate = game->world ? static_cast<double>(game->world->tick_rate()) : 0.0;
    fresh.seat = info->seat;
    ledger.set_if_changed(std::move(fresh));
}

void track(engine::ResMut<Ledger> ledger, engine::Res<net::MatchInfo> info,
           engine::MessageReader<net::GameEvent> events, engine::Res<netclient::timeline::Timeline> timeline) {
    // The seat is known for sure only once the server's welcome arrives.
    if (info->seat != ledger.read().seat && !ledger.read().observed) ledger->seat = info->seat;
    // Events must follow the seat correction above, because note tells own from foreign by the
    // ledger's seat.
    for (const net::GameEvent& e : events.read()) ledger->note(e.tick, e.event);
    if (auto bracket = timeline->bracket()) {
        // Checked through read access, so the ledger is not opened for writing when the frame is
        // already booked.
        if (!ledger.read().observed || bracket->newer->tick > ledger.read().last_tick) ledger->observe(*bracket->newer);
    }
}

}  // namespace client::ledger
