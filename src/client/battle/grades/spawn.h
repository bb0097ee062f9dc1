#pragma once

// The graded parts of a standing tower put into the world: each becomes a
// direct child of the tower's building entity, every one inheriting its
// visibility, so that hiding or removing the building takes them along.
//
//     grades::spawn_tower(commands, building, grades::tower(grade, scale, team, turn));

#include "client/battle/grades/tower.h"
#include "engine/engine.h"
#include "render/color.h"

namespace client::battle::grades {

// A linear colour for the renderer from an sRGB one.
render::Color linear(const Srgb& c);

// Spawns the base prop (tinted, with its column stretch), the crown prop
// (with its turret mark), the crystal's point light and the tapestry below
// `tower`.
void spawn_tower(engine::Commands& commands, engine::Entity tower, const TowerParts& parts);

}  // namespace client::battle::grades
