#pragma once

// The kit's systems and their wiring: at start-up the pack's materials are
// built from its table; every frame the model of each newly placed prop is
// requested, loaded models are unpacked and props whose model is ready are
// dressed, in that order and in every application state.
//
//   app.add_plugin(client::kit::KitPlugin{});
//   world.spawn(client::kit::KitProp{"Banner"}, engine::Transform{});

#include "client/art/root.h"
#include "client/kit/kit.h"
#include "client/kit/moss/moss.h"
#include "client/kit/wind/wind.h"
#include "engine/engine.h"

namespace client::kit {

// The colour correction two of the pack's materials get, by name: each of
// red, green and blue of the sRGB base colour times its factor.
struct Correction {
    const char* name;
    float red, green, blue;
};
inline constexpr Correction corrections[] = {
    {"Tree_leaves", 1.0f, 1.0f, 0.9f},
    {"Ground_decals", 0.9f, 0.96f, 1.0f},
};

// The material of parts whose own material the kit does not know.
::render::StandardMaterial fallback_material();

// Start-up: the pack's materials from "moba/materials.json" under the art
// root (registered with the moss and wind looks), and the fallback. Without
// an art root or asset server there are no pack materials, only the
// fallback.
void setup(engine::ResMut<Kit> kit, engine::ResMut<moss::Moss> moss, engine::ResMut<wind::Wind> wind,
           engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server,
           engine::ResMut<engine::Assets<::render::StandardMaterial>> materials);

// Update: starts loading the model of every prop placed since the last run.
void request(engine::ResMut<Kit> kit, engine::OptResMut<engine::AssetServer> server,
             engine::Query<const KitProp, engine::Added<KitProp>> placed);

struct KitPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::kit
