#pragma once

// What a building leaves when its structure falls: the tower base that
// topples over, the stump of a fallen tower and the rubble beside a gate.
// The ruins are the ruins module's to draw; the buildings only say where.

#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace client::battle::structures {

// A fallen tower: its model tier (0 to 2) and the scale of its base.
struct FallenTower {
    std::uint8_t tier = 0;
    engine::Vec3 scale{1, 1, 1};
};

// A heap of rubble below a building: the prop, where it lies and its size.
struct Rubble {
    std::string name;
    engine::Vec3 translation;
    float size = 1;
};

// The standing tower's base falls over from `tf` (its scale replaced by the
// fallen record's).
void topple(engine::Commands& commands, const FallenTower& tower, engine::Transform& tf, float now);
// The flattened base of a fallen tower, below `building`.
void stump(engine::Commands& commands, engine::Entity building, const FallenTower& tower);
// A flattened rubble prop below `building`.
void gate_rubble(engine::Commands& commands, engine::Entity building, const Rubble& rubble);

}  // namespace client::battle::structures
