#include "client/battle/particles/plugin.h"

#include "client/battle/particles/burn.h"
#include "client/battle/particles/detect.h"
#include "client/battle/particles/events.h"
#include "client/battle/particles/pools.h"
#include "client/battle/scene/scene.h"
#include "client/battle/trails/strikes.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/particles/plugin.h"

namespace client::battle::particles {

void ParticlesPlugin::build(engine::App& app) {
    using states::AppState;
    app.add_plugin(::render::particles::ParticlePlugin{});
    if (!app.world().has<Tracker>()) app.insert_resource(Tracker{});
    if (!app.world().has<trails::Strikes>()) app.insert_resource(trails::Strikes{});
    app.add_message<Flare>();
    app.add_message<net::GameEvent>();
    app.add_message<hammers::Tap>();
    app.add_systems(engine::Startup, ENGINE_SYSTEM(prepare));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(place));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(reset_tracker));
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(reset_strikes));
    app.add_systems(engine::Update,
                    engine::group(ENGINE_SYSTEM(taps), ENGINE_SYSTEM(flares)).run_if(engine::in_state(AppState::InGame)));
    // The scene's bursts read this frame's scene: events first (a death
    // takes the unit's last place from the tracker before the scene pass
    // stores the new ones), then the dust, the hits and the fires.
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(events), ENGINE_SYSTEM(footsteps),
                                                  ENGINE_SYSTEM(detect), ENGINE_SYSTEM(burn))
                                        .chain()
                                        .after(ENGINE_SYSTEM(scene::refresh))
                                        .run_if(engine::in_state(AppState::InGame)));
}

}  // namespace client::battle::particles
