// The debug overlay: five lines of frame, look, sound, network and match
// figures, switched by the Debug key (F3 unless bound otherwise). Apart from
// the other panels because it names the look record (`client::render`),
// which shadows the renderer's namespace in whatever is included after it.
//
//   const std::string text = panels::debug_text(sources);
#pragma once

#include <string>

#include "client/audio/battle/loudness.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/keymap/keymap.h"
#include "client/net/match_info.h"
#include "engine/diagnostics.h"
#include "engine/engine.h"
#include "ui/text/text.h"
#include "client/render/look.h"
#include "client/render/tune.h"

namespace client::hud::panels {

// What the lines are made of; a missing measure counts as 0.
struct DebugSources {
    const engine::Diagnostics* diagnostics = nullptr;
    std::string look;  // the active look's name
    client::render::Quality quality = client::render::Quality::medium;
    const audio::battle::Loudness* loudness = nullptr;
    const battle::scene::Scene& scene;
    const net::MatchInfo& info;
    const config::Game& game;
};
std::string debug_text(const DebugSources& in);

void debug(engine::Res<config::Game> game, engine::Res<engine::Input<engine::Key>> keyboard,
           engine::OptRes<keymap::Keymap> keymap, engine::ResMut<DebugOverlay> overlay,
           engine::Res<battle::scene::Scene> scene, engine::Res<net::MatchInfo> info,
           engine::OptRes<engine::Diagnostics> diagnostics, engine::OptRes<client::render::RenderLook> look,
           engine::OptRes<client::render::Tuning> tuning, engine::OptRes<audio::battle::Loudness> loudness,
           engine::Query<const HudText, ui::text::Text> texts);

}  // namespace client::hud::panels
