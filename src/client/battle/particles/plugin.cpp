#include "client/battle/particles/plugin.h"

#include "client/battle/particles/pools.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/particles/plugin.h"

namespace client::battle::particles {

void ParticlesPlugin::build(engine::App& app) {
    using states::AppState;
    app.add_plugin(::render::particles::ParticlePlugin{});
    if (!app.world().has<Tracker>()) app.insert_resource(Tracker{});
    app.add_message<Flare>();
    app.add_message<hammers::Tap>();
    app.add_systems(engine::Startup, ENGINE_SYSTEM(prepare));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(place));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(reset_tracker));
    app.add_systems(engine::Update,
                    engine::group(ENGINE_SYSTEM(taps), ENGINE_SYSTEM(flares)).run_if(engine::in_state(AppState::InGame)));
}

}  // namespace client::battle::particles
