/*
 * Registers what veiling needs: the shape cache, the shadow-only material's assets and a veil
 * system for each of three material kinds. Entering a match replaces the cache with an empty one.
 */
#include "client/battle/fade/plugin.h"

#include "client/battle/fade/update.h"
#include "client/battle/fade/veil.h"
#include "client/battle/gear/gear.h"
#include "client/battle/sight/boxes.h"
#include "client/battle/wear/wear.h"
#include "client/states/app_state.h"
#include "engine/assets.h"
#include "engine/state.h"

namespace client::battle::fade {

void fresh_shapes(engine::Commands commands) { commands.insert_resource(sight::Shapes{}); }

void FadePlugin::build(engine::App& app) {
    // A cache that already exists is kept, so building the plugin does not discard its contents.
    if (!app.world().has<sight::Shapes>()) app.insert_resource(sight::Shapes{});
    engine::init_asset<render::ShadowOnlyMaterial>(app);
    add_veil<render::StandardMaterial>(app);
    add_veil<wear::WearMaterial>(app);
    add_veil<gear::GearMaterial>(app);
    app.add_systems(engine::OnEnter(states::AppState::InGame), ENGINE_SYSTEM(fresh_shapes));
}

}  // namespace client::battle::fade
