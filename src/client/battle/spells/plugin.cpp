/*
 * Hooks the spell systems into the app's schedule: preparation at start-up, two systems on
 * entering InGame, and the per-frame group only while that state lasts.
 */
#include "client/battle/spells/plugin.h"

#include "client/battle/spells/cast.h"
#include "client/states/app_state.h"
#include "engine/state.h"

namespace client::battle::spells {

void SpellsPlugin::build(engine::App& app) {
    using states::AppState;
    // A queue inserted earlier is kept, along with whatever it already holds.
    if (!app.world().has<SpellQueue>()) app.insert_resource(SpellQueue{});
    app.add_message<net::GameEvent>();
    app.add_systems(engine::Startup, ENGINE_SYSTEM(prepare));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(place));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(forget));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(cast), ENGINE_SYSTEM(release), ENGINE_SYSTEM(light))
                                        .run_if(engine::in_state(AppState::InGame)));
}

}  // namespace client::battle::spells
