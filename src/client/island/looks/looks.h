// The island's figures as the art library shows them: the hero avatars'
// gear and model (changing with the player's level and first card), the
// clips their motion asks for, and the statues whose models arrive after
// the island was built. Built into the windowed part with the art library.
//
//   client::island::looks::add(app);   // after the island plugin
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/art/art.h"
#include "client/art/clips.h"
#include "client/art/outfit.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/herogear/gear.h"
#include "client/island/motion.h"
#include "client/island/plugin.h"
#include "client/island/scenery.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"

namespace client::island::looks {

// The look byte of a hero's chosen cards (power keys, in order): 0 for an
// unknown hero, before the first card or when the last card is not the
// hero's; else the last card's path with bits 1 and 2 set (6 light, 7 dark).
std::uint8_t finish_of(const data::model::GameData& data, std::string_view hero, std::span<const std::string> cards);

// The clip and rate of a stride on a model of the given scale.
std::pair<art::Clip, float> clip_of(const art::Art& art, std::string_view model, const Stride& stride, float scale_x);

// The build's calls into the art library.
scenery::Figures figures();

// Hangs the gear of every seat's chosen cards on its avatar.
void gear(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info,
          engine::Query<engine::Entity, const Avatar, engine::Opt<const herogear::HeroGear>> avatars);

// Swaps an avatar's model for its hero's at the player's level, with the
// look of the last card, once that model has loaded.
void redress(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<net::MatchInfo> info, engine::Res<art::Art> art, engine::Res<art::GltfStore> gltfs,
             engine::Query<engine::Entity, const Avatar, art::Dressed> avatars);

// Plays on every dressed, animated avatar the clip its stride asks for.
void pace(engine::World& w);

// Turns the placeholders whose statue model has loaded into the statue.
void ready_statues(engine::Commands commands, engine::Res<art::Art> art, engine::Res<art::GltfStore> gltfs,
                   engine::Query<engine::Entity, const scenery::PendingStatue> pending);

// Inserts Figures and registers the four systems in a match.
void add(engine::App& app);

}  // namespace client::island::looks
