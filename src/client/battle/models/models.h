// Unit models as the body synchroniser uses them: which way a unit should
// face, where it aims, the smoothed motion a model body is turned by, and
// the spawn and retirement of bodies. The model bodies themselves (scene
// instances, clips, corpses) arrive with the unit presentation; until then
// `spawn` spawns nothing, so every body is a primitive one.
#pragma once

#include <optional>

#include "client/art/outfit.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::models {

// The bodies that lie on as corpses; empty until corpses exist.
struct Fallen {};
// On a body that became a corpse.
struct Corpse {};

// One unit's motion smoothing, kept per unit by the body synchroniser.
struct Steady {
    bool valid = false;
    sim::Vec2 last;          // match position at the previous frame
    bool aiming = false;
    sim::Vec2 aim;           // match direction toward what the unit works on
    float aim_until = 0;     // game time the aim is held until
    bool heading_known = false;
    sim::Vec2 heading;       // the last velocity fast enough to trust
    sim::Vec2 velocity;      // smoothed, metres per second
    bool operator==(const Steady&) const = default;
};

struct Clock {
    float time = 0;   // game time, seconds
    float dt = 0;     // frame time, seconds
    float speed = 1;  // the kind's speed, metres per second
};

// The rotation about +y that turns local +z along the view direction (dx, dz).
engine::Quat yaw_toward(float dx, float dz);
// A match-space direction at a match point as a view-space (dx, dz).
std::pair<float, float> view_direction(const view::ViewRotation& rotation, sim::Vec2 at, sim::Vec2 direction);

// The direction from the unit to what it works on (its attack target, or
// the structure it repairs while it repairs), when that is more than
// 0.01 m away.
std::optional<sim::Vec2> aim_of(const scene::Scene& scene, const scene::SceneUnit& unit);
// The yaw the unit should face: toward its aim, else along its step while it
// walks at least 0.05 m a tick; none otherwise.
std::optional<engine::Quat> facing(const view::ViewRotation& rotation, const scene::Scene& scene,
                                   const scene::SceneUnit& unit);
// The next smoothing state from this frame's position and aim.
Steady steadied(const Steady& state, sim::Vec2 position, std::optional<sim::Vec2> aim, const Clock& clock);

// Spawns a model body for the unit; false when it did not (no model yet),
// and the caller spawns a primitive body.
bool spawn(engine::Commands& commands, const config::Game& game, const net::MatchInfo& info,
           const engine::Transform& transform, const art::Outfit& outfit, const scene::SceneUnit& unit);
// Removes the body of a unit that left the scene.
void retire(engine::Commands& commands, Fallen& fallen, engine::Entity body, sim::ids::UnitId unit, bool model_body,
            float time);

}  // namespace client::battle::models
