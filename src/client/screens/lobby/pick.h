// What the hero select decides without drawing: the order of the offered
// heroes on the picker, and the lock-in in the last second.
#pragma once

#include <string>
#include <vector>

#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/screens/lobby/chosen.h"
#include "data/model/game_data.h"
#include "engine/resource.h"
#include "engine/time.h"

namespace client::screens::lobby {

// The offered heroes so that the factions alternate: the first hero of every
// faction (factions in the order of level 1's carousel islands, a faction
// without an island there, or a hero the data lacks, at place 90), then the
// second of every faction, and so on; ties by key.
std::vector<std::string> picker_order(const data::model::GameData& data, const std::vector<std::string>& heroes);

// Whether a chosen, unlocked hero is to be locked now: under 1 s of the
// hero select left.
bool lock_due(const net::LobbyView& view, const Chosen& chosen, engine::Duration now);

// Every frame in HeroSelect: locks the choice one second before the time
// runs out (never without a chosen hero).
void auto_lock(engine::ResMut<net::LobbyView> view, engine::OptResMut<net::LobbyLink> link,
               engine::ResMut<Chosen> chosen, engine::Res<engine::Time> time);

}  // namespace client::screens::lobby
