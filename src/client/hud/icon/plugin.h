// IconPlugin: the icon material's record (the windowed program registers
// its shader), an empty Icons until the atlas is prepared at finish.
#pragma once

#include "client/art/root.h"
#include "client/config/game.h"
#include "client/hud/icon/icons.h"
#include "engine/engine.h"

namespace client::hud::icon {

struct IconPlugin : engine::Plugin {
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

// Reads the index under the art root (a missing or malformed one is a
// warning and an empty index), starts loading the atlas linear, clamped
// and filtered over its mips, takes the powers' aliases from the loaded
// game, and replaces Icons.
void prepare(engine::Commands commands, engine::Res<art::ArtRoot> root, engine::ResMut<engine::AssetServer> server,
             engine::OptRes<config::Game> game);

// The load settings of the atlas.
::render::ImageSettings atlas_settings();

}  // namespace client::hud::icon
