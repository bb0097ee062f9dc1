// The flat sounds of the interface and of the match as a whole: clicks,
// refusals, attack alarms, a shop opening, the selection of buildings, the
// outcome and the events that concern the player (level-ups, purchases, the
// boss, disasters, conquests, the player's own casts). Runs in every state,
// after the click system, so menu buttons click too. Sounds of events at a
// place on the battlefield are the battle's cue player's.
#pragma once

#include <cstdint>
#include <optional>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/battle/orders/picking.h"

#include "client/audio/music/music.h"
#include "client/audio/sounds.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/alarms/alarm.h"
#include "client/hud/hud.h"
#include "client/hud/notice.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "engine/engine.h"
#include "ui/node.h"

namespace client::audio {

// Kept for the whole run, across matches.
struct EffectsMemory {
    // The running count handed to `pick`, so repeated sounds walk through
    // their variants.
    std::uint64_t counter = 0;
    // What was selected in the frame before.
    std::optional<sim::ids::StructureId> building;
    bool pillars = false;
    // The shop last seen open: a rewrite of the same value opens nothing.
    std::optional<sim::state::Shop> shop;
};

void effects(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
             engine::OptRes<net::MatchInfo> match, engine::OptRes<config::Game> game,
             engine::MessageReader<net::GameEvent> events,
             engine::Query<const ui::Interaction, engine::Changed<ui::Interaction>, engine::With<ui::Button>> buttons,
             engine::OptRes<hud::ShopOpen> shop, engine::OptRes<engine::State<states::AppState>> state,
             engine::Res<engine::Time> time, engine::OptRes<client::battle::units::Selection> selection,
             engine::OptRes<client::battle::scene::Scene> scene, engine::ResMut<music::Duck> duck,
             engine::OptRes<engine::Input<engine::MouseButton>> mouse,
             engine::MessageReader<hud::alarms::Alarm> alarms, engine::MessageReader<hud::notice::Denied> denied,
             engine::Local<EffectsMemory> memory);

}  // namespace client::audio
