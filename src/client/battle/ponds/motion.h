// Fish circling under the water and lily pads drifting and rocking on it.
// Each carries its fixed parameters; the two systems set its transform from
// them and the game clock (the engine's pausable clock) every frame, so the
// motion is a pure function of time: nothing accumulates, and a paused game
// freezes both.
#pragma once

#include "engine/engine.h"

namespace client::battle::ponds {

// A fish: the centre of its circle (y its depth), the circle's radius (m),
// its speed along the circle (m/s; the sign is the direction) and a phase
// offset (radians).
struct Swim {
    float x = 0, y = 0, z = 0;
    float radius = 0;
    float speed = 0;
    float phase = 0;
};

// A floating pad: its rest position, rest heading about +y and a phase
// offset (radians).
struct Drift {
    float x = 0, y = 0, z = 0;
    float yaw = 0;
    float phase = 0;
};

// Where a fish is at time t and which way it faces (its nose is local +z,
// kept along its travel, with a small tail wag); the scale is `scale`.
engine::Transform swim_at(const Swim& fish, float t, engine::Vec3 scale = {1, 1, 1});
// A pad's transform at time t: a slow loop about its rest point every 14 s,
// a little bob and rock.
engine::Transform drift_at(const Drift& pad, float t);

// The systems (registered by the battle plugin for the match).
void swim(engine::Res<engine::Time> time, engine::Query<const Swim, engine::Transform> fish);
void float_pads(engine::Res<engine::Time> time, engine::Query<const Drift, engine::Transform> pads);

}  // namespace client::battle::ponds
