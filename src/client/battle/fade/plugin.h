#pragma once
// Sight fading's resources and the systems that make veil levels visible
// (one per veilable material kind, after the per-frame decision).
// The measuring and deciding systems are registered by the battle plugin in
// its own order.

#include "client/battle/fade/update.h"
#include "client/battle/fade/veil.h"
#include "engine/assets.h"
#include "engine/engine.h"

namespace client::battle::fade {

struct FadePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Makes a material kind veilable: its variants' cache and its veil system,
// after the per-frame decision. Each kind once.
template <class M>
void add_veil(engine::App& app) {
    engine::init_asset<M>(app);
    if (!app.world().has<Variants<M>>()) app.insert_resource(Variants<M>{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(veil<M>).after(ENGINE_SYSTEM(update)));
}

// Box lists never outlive a match: every match starts with an empty cache.
void fresh_shapes(engine::Commands commands);

}  // namespace client::battle::fade
