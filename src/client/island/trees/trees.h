// Trees near the edge of the island's discs, each with a little
// undergrowth: away from the pedestals and out of the paths, preferring
// the side away from a disc's first path and the −z side. The species
// follows the disc (an island's faction, the hub, the shop pads), and all
// of it the disc's seed, so every client grows the same trees.
#pragma once

#include <cstdint>
#include <vector>

#include "client/island/ground/model.h"
#include "client/island/props/put.h"
#include "engine/engine.h"

namespace client::island::trees {

// The trees' hash values, in [0, 1).
float jitter(std::uint32_t seed, std::uint32_t a);
float value(std::uint32_t h, std::uint32_t salt);

// The angles (rad, from +x toward +z) at which the disc's trees stand, in
// picking order; none for a disc without trees.
std::vector<float> angles(const ground::Disc& disc);
// Every disc's trees, each followed by its undergrowth, in list order.
std::vector<props::Piece> plan(const std::vector<ground::Disc>& discs);
// Spawns them as asset-pack props.
void dress(engine::Commands& commands, const std::vector<ground::Disc>& discs);

}  // namespace client::island::trees
