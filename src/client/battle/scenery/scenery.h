// The battlefield scenery. Whether the art folder holds the asset-pack
// battlefield, and the marker a successful build of it leaves. The builder
// itself arrives with the battlefield terrain; until then it builds nothing,
// so every match is set up on the plain ground.
#pragma once

#include <span>
#include <vector>

#include "client/art/root.h"
#include "client/battle/basekit/frame.h"
#include "engine/engine.h"
#include "sim/vec2.h"

namespace client::battle::scenery {

// Present once the battlefield was built from the asset pack's terrain.
struct KitLand {};

// The view points (x, z) of every base piece that burns (a campfire or a
// torch), in piece order: the battle's ambient sound reads them.
struct Fires {
    std::vector<sim::Vec2> points;
};

// The fires among the pieces.
Fires fires_of(std::span<const basekit::Piece> pieces);

// Whether the asset pack's terrain file (moba/terrain/terrain.json) exists.
bool available(const art::ArtRoot& root);

// Builds the battlefield scenery on entering a match (nothing yet).
void spawn(engine::Commands commands);

}  // namespace client::battle::scenery
