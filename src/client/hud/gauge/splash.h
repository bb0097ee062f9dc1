// What the menu's stand-in panel shows of the gauges until the menu's
// search box and the top bar use them: a glass bar and a medal beside it
// that fill and empty slowly, so a person sees both drawn.
//
//   commands.add([panel](engine::World& w) { gauge::splash::spawn(w, panel); });
//   app.add_systems(engine::Update, ENGINE_SYSTEM(gauge::splash::tide).run_if(in_menu));
#pragma once

#include "client/hud/gauge/gauge.h"
#include "engine/engine.h"
#include "ui/node.h"

namespace client::hud::gauge::splash {

// The full cycle, empty to full and back.
inline constexpr double tide_period_s = 16.0;

// On the row that holds the two gauges.
struct Splash {
    engine::Handle<XpBarMaterial> bar;
    engine::Handle<MedalMaterial> medal;
};

// The filled share at a time: 0 at the start, 1 half a cycle later.
float share_at(double seconds);

// Spawns the row with the bar and the medal under parent; nothing where
// the gauge materials are not registered.
void spawn(engine::World& w, engine::Entity parent);

// Writes the share of the time, and the interface's scale, into every
// splash's two materials.
void tide(engine::Query<const Splash> rows, engine::OptResMut<engine::Assets<XpBarMaterial>> bars,
          engine::OptResMut<engine::Assets<MedalMaterial>> medals, engine::Res<engine::Time> time,
          engine::OptRes<ui::Viewport> viewport);

}  // namespace client::hud::gauge::splash
