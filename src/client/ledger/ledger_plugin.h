// The ledger as an engine resource and its two systems: the reset on every
// entry into Connecting, and the tracking while connecting or in the match.
// The tally is frozen while the results (or the menu) are shown.
//
//   app.add_plugin(client::ledger::LedgerPlugin{});
#pragma once

#include "client/config/game.h"
#include "client/ledger/ledger.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "engine/app.h"
#include "netclient/timeline/timeline.h"

namespace client::ledger {

struct LedgerPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// A fresh ledger for the coming match, with the world's tick rate and the
// own seat. Skipped while the client rejoins a match it lost the connection
// to: what was booked before the drop belongs to the same match.
void reset(engine::ResMut<Ledger> ledger, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info);

// Books the unread game events, then the shown frame: the newer of the two
// frames around the play head.
void track(engine::ResMut<Ledger> ledger, engine::Res<net::MatchInfo> info,
           engine::MessageReader<net::GameEvent> events, engine::Res<netclient::timeline::Timeline> timeline);

}  // namespace client::ledger
