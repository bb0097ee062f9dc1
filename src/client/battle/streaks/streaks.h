// Ribbon streaks trailing a flying missile. The look is prepared by the
// battle effects; while it is absent, missiles fly without streaks.
#pragma once

#include <array>

#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::streaks {

struct StreakLook {
    engine::Handle<::render::StandardMaterial> material;
};

// The six shape numbers of a streak, in the order the missiles give them.
using Shape = std::array<float, 6>;

// Spawns a streak that trails the missile.
void follow(engine::Commands& commands, const StreakLook& look, engine::Assets<::render::Mesh>& meshes,
            engine::Entity missile, const Shape& shape);

}  // namespace client::battle::streaks
