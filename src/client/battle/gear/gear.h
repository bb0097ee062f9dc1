#pragma once

// Gear finishes of unit models: the standard material of a dressed model
// extended by `GearLayers`, whose shader restyles only the metal areas of
// its colour by the finish of the owner's armour research.
//
//     app.add_plugin(gear::GearPlugin{});
//     const gear::GearMaterial m = gear::material(standard, finish);

#include <cstdint>
#include <map>

#include "client/art/art.h"
#include "client/battle/gear/shade.h"
#include "engine/engine.h"
#include "render/material.h"

namespace client::battle::gear {

struct GearLayers {
    Settings settings;

    // The compiled variant with the base's shading, blending and culling,
    // for the bases a glTF model has (opaque, masked or blended, one face
    // or both); any other stands in with the nearest of those.
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};

using GearMaterial = render::Extended<render::StandardMaterial, GearLayers>;

// The base moved in unchanged, the finish's settings beside it.
GearMaterial material(render::StandardMaterial base, std::uint8_t finish);

// One gear material per (faction, colour, finish), kept for the whole run.
struct Fitted {
    std::map<art::GearKey, engine::Handle<GearMaterial>> materials;
};

// The dressing's gear maker: gives the node the key's gear material (made
// from the team material on first use) in place of its standard material;
// while the team material is missing, the node takes the team material.
void fit(engine::World& w, engine::Entity node, const art::GearKey& key,
         const engine::Handle<render::StandardMaterial>& team);

// The material kind, its cache and the dressing's gear maker.
struct GearPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::gear
