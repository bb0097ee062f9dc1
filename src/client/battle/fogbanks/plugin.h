// The battlefield's living mist, registered by the battle plugin: entering
// a match resets `FogSites` (and reseeds the mist's generator); while the
// match runs, `survey` finds the sites and spawns every mist once the
// asset-pack battlefield and the particle kit exist, `cycle` drives the
// forest banks and `breathe` the water and pool mists.
#pragma once

#include "client/battle/fogbanks/cycle.h"
#include "client/battle/fogbanks/effects.h"
#include "client/battle/fogbanks/sites.h"
#include "client/battle/land/land.h"
#include "client/battle/particles/kit.h"
#include "client/battle/scenery/scenery.h"
#include "client/config/game.h"
#include "client/kit/components.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::fogbanks {

struct FogBankPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Entering a match: empty sites and the battle's seed.
void reset(engine::ResMut<FogSites> sites);

// Once per battle, in the first frame with the land, the asset-pack
// battlefield and the particle kit: the sites from the root kit props named
// "Tree…" and the water, the four effects, four resting banks (when there
// are forest sites), the water mists and a pool mist at every base's
// spring mouth.
void survey(engine::Commands commands, engine::ResMut<FogSites> sites, engine::OptRes<land::Land> land,
            engine::OptRes<scenery::KitLand> kit_land, engine::OptRes<particles::Kit> kit,
            engine::Query<const kit::KitProp, const engine::Transform, engine::Without<engine::Parent>> props,
            engine::OptResMut<engine::Assets<rp::Effect>> effects, engine::OptRes<config::Game> game,
            engine::OptRes<view::ViewRotation> rotation);

}  // namespace client::battle::fogbanks
