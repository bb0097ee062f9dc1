// Every player sees its own base where seat 0's base lies: the whole match
// picture is turned back by the seat's quarter turns. ViewRotation is the
// one place that converts between match coordinates (the plane, metres) and
// view coordinates (the 3D scene: origin at the map centre, y up, x along
// the turned match x, z against the turned match y). Every part that places
// something simulated in the scene, or turns a pointer back into a match
// point, goes through it. The game poll sets it when a match is joined.
#pragma once

#include <cstdint>

#include "engine/transform.h"
#include "sim/vec2.h"

namespace client::view {

struct ViewRotation {
    sim::Vec2 centre{110.0f, 110.0f};  // the map centre in match coordinates
    // Quarter turns from match to view; only the value modulo 4 matters.
    std::uint32_t turns = 0;

    // The view point on the ground (height 0).
    engine::Vec3 to_world(sim::Vec2 p) const;
    engine::Vec3 to_world_at(sim::Vec2 p, float height) const;
    // The match point under a view point; its height is ignored. The exact
    // inverse of to_world on the ground, up to float rounding.
    sim::Vec2 to_sim(engine::Vec3 v) const;

    bool operator==(const ViewRotation&) const = default;
};

}  // namespace client::view
