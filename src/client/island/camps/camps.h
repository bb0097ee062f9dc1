// The camp of every carousel island: four to eight props of its faction
// around its edge, more on higher levels, and with the asset pack a table
// with food, drink or books on the island's freest spot.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/config/game.h"
#include "client/island/ground/model.h"
#include "client/island/props/put.h"
#include "data/model/progression/level.h"
#include "engine/engine.h"

namespace client::island::camps {

// A camp prop's turn as a share of the full turn, in [0, 1).
float yaw_value(std::uint32_t s);

// Camp props of island i of level `key`, in placing order.
std::vector<props::Piece> camp_props(const config::Game& game, std::uint32_t key, std::uint32_t i,
                                     const data::model::progression::CarouselIsland& island, bool kit,
                                     const std::vector<ground::Disc>& discs);
// The table's spot around the island centre `c` (x, z; y the level's
// base): the candidate farthest from the pedestals P (less 1.7 m) and the
// camp points Q (less 1.4 m), the later on a tie; none when every
// candidate is closer than that.
std::optional<engine::Vec3> table_spot(engine::Vec3 c, engine::Vec3 out, float island_radius, float base,
                                       const std::vector<engine::Vec3>& pedestals,
                                       const std::vector<engine::Vec3>& placed);
// The island's whole camp: its props, then (with the asset pack, for a
// faction with a table) the table's items.
std::vector<props::Piece> plan(const config::Game& game, std::uint32_t key, std::uint32_t i,
                               const data::model::progression::CarouselIsland& island, bool kit,
                               const std::vector<ground::Disc>& discs);
// Spawns the camp through props::put.
void dress(engine::Commands& commands, const art::Art& art, const art::GltfStore& models, const config::Game& game,
           std::uint32_t key, std::uint32_t i, const data::model::progression::CarouselIsland& island, bool kit,
           const std::vector<ground::Disc>& discs);

}  // namespace client::island::camps
