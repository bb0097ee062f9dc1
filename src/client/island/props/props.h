// The island's dressing, once per match when the art library's props have
// loaded (or after 15 s of game time): a ring of lanterns or columns round
// every level's hub, the armory and workshop models in place of their
// boxes, and with the asset pack the rims, camps with tables and trees.
// The loading veil waits for IslandDressed::done (plugin.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/art/art.h"
#include "client/art/root.h"
#include "client/config/game.h"
#include "client/island/ground/model.h"
#include "client/island/plugin.h"
#include "client/island/props/put.h"
#include "client/island/scenery.h"
#include "engine/engine.h"

namespace client::island::props {

// The longest the dressing waits for the props' models (game seconds).
inline constexpr float longest_wait = 15.0f;

// The ring props of the level with key `key`; none for an unknown level.
std::vector<Piece> ring(const config::Game& game, std::uint32_t key, bool kit);
// The armory's and the workshop's models beside level I.
std::array<Piece, 2> shops(const config::Game& game);
// Every prop of the library has its model in the store.
bool loaded(const art::Art& art, const art::GltfStore& models);

// The whole dressing in one go (the pass's work once it stops waiting);
// returns whether a shop model was placed, and then despawns `boxes`.
bool dress_island(engine::Commands& commands, const art::Art& art, const art::GltfStore& models,
                  const config::Game& game, bool kit, const std::vector<engine::Entity>& boxes);

void dress(engine::Commands commands, engine::ResMut<IslandDressed> dressed, engine::Res<engine::Time> time,
           engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> models, engine::Res<config::Game> game,
           engine::Query<engine::Entity, engine::With<scenery::ShopBox>> boxes, engine::OptRes<art::ArtRoot> root);

}  // namespace client::island::props
