/*
 * Supplies the systems for breaking structures and for a fallen realm, and sets up the resources
 * they share. The list only pairs names with functions; the order table decides what runs before
 * what.
 */
#include "client/battle/wiring/systems.h"

#include "client/battle/conquest/conquest.h"
#include "client/battle/dissect/breaking.h"
#include "client/states/app_state.h"
#include "engine/app.h"
#include "engine/state.h"

// Last: the particle pools' headers open the client's render namespace.
#include "client/battle/particles/kit.h"

namespace client::battle::wiring {

// The names have to match the table's spelling, or the table's constraints do not reach these
// systems.
std::vector<SystemEntry> breaking_systems() {
    return {
        {"dissect::carve", ENGINE_SYSTEM(dissect::carve)},
        {"dissect::collapse", ENGINE_SYSTEM(dissect::collapse)},
        {"dissect::tumble", ENGINE_SYSTEM(dissect::tumble)},
        {"conquest::hear", ENGINE_SYSTEM(conquest::hear)},
        {"conquest::fell", ENGINE_SYSTEM(conquest::fell)},
        {"conquest::topple", ENGINE_SYSTEM(conquest::topple)},
        {"conquest::standard", ENGINE_SYSTEM(conquest::standard)},
        {"conquest::flicker", ENGINE_SYSTEM(conquest::flicker)},
        {"conquest::abandon", ENGINE_SYSTEM(conquest::abandon)},
    };
}

// Records already in the world are left as they are. The two resets run at each entry to `InGame`,
// with no order set between them.
void add_breaking_records(engine::App& app) {
    if (!app.world().has<dissect::Shells>()) app.insert_resource(dissect::Shells{});
    if (!app.world().has<dissect::Shed>()) app.insert_resource(dissect::Shed{});
    if (!app.world().has<conquest::Conquests>()) app.insert_resource(conquest::Conquests{});
    app.add_systems(engine::OnEnter(states::AppState::InGame), ENGINE_SYSTEM(dissect::reset));
    app.add_systems(engine::OnEnter(states::AppState::InGame), ENGINE_SYSTEM(conquest::reset));
}

}  // namespace client::battle::wiring
