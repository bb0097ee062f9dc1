// Unit models as the body synchroniser uses them: which way a unit should
// face, where it aims, the smoothed motion a model body is turned by, and
// the spawn and retirement of bodies. The model bodies themselves (scene
// instances, clips, corpses) arrive with the unit presentation; until then
// `spawn` spawns nothing, so every body is a primitive one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "client/art/art.h"
#include "client/art/outfit.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::net {
// Kept out of this header, whose includers name the renderer as `render::`.
struct GameEvent;
}

namespace client::battle::models {

// The units that died lately: the game time of each death by unit id,
// forgotten 10 s after it. A body whose unit leaves the scene while it is
// listed becomes a corpse.
struct Fallen {
    std::map<sim::ids::UnitId, float> died;
};

// On a body that became a corpse: it lies, then sinks and is removed.
struct Corpse {
    std::optional<float> sinking;      // game time it began to sink
    std::optional<float> rest_height;  // its height when first handled
    sim::ids::UnitId unit;
    float died_at = 0;  // game time of the death
};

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

// Where the smoothing state says the model should look: the held aim while
// the unit has a target or moves slowly, else (slow) its last heading, else
// its velocity. Fast is at least half the kind's speed (metres a second).
std::optional<sim::Vec2> steady_direction(const Steady& steady, float speed_mps, bool has_target);
// The yaw toward the steady direction, as `facing` turns a direction.
std::optional<engine::Quat> steady_facing(const view::ViewRotation& rotation, const scene::SceneUnit& unit,
                                          const Steady& steady, float speed_mps);

// The model's uniform scale: the kind's `scale` (1 without a definition),
// times radius / 0.6 for a body of 1.2 m radius or more that has no art
// name of its own.
float scale_of(const config::Game& game, const std::string& kind);
// The armour and weapon tiers of the owner's research; none for a neutral
// unit or an owner the scene does not list.
std::optional<art::Outfit> outfit(const scene::Scene& scene, bool neutral, const sim::ids::Owner& owner);
// The gear finish of an armour tier: 0; 1-2: 2; 3-5: 3; 6-8: 4; 9: 5; 10 on: 6.
std::uint8_t finish_of(std::uint32_t armour_tier);

// Where an attack clip of `clip_s` seconds stands in a swing from tick
// `start` to its blow at tick `impact`, at render tick `now`: the clip
// time and the rate that brings its impact moment (`impact_share` of the
// clip) to the blow, the clip starting one tick after the swing. None
// before the clip starts and once it has run out.
struct SwingTime {
    float time = 0;
    float rate = 0;
    bool operator==(const SwingTime&) const = default;
};
std::optional<SwingTime> swing_clock(float clip_s, float impact_share, std::uint64_t start, std::uint64_t impact,
                                     double now, double tick_rate);

// The team colour name of a unit's model: "white" for a camp unit, "blue"
// for the local seat's, else by seat "red", "green", "purple", "tan".
std::string colour_name(const scene::SceneUnit& unit, const net::MatchInfo& info);

// Spawns a model body for the unit (its model scene as a child, dressed
// once it is ready, its shown parts drawn as one mesh per material); false when the art library has no model or scene for
// its kind (an absent library is an empty one), and the caller spawns a
// primitive body. The placement's scale is replaced by `scale_of`.
bool spawn(engine::Commands& commands, const art::Art* art, const art::GltfStore* gltfs, const config::Game& game,
           const net::MatchInfo& info, const engine::Transform& placement, const art::Outfit& outfit,
           const scene::SceneUnit& unit);

// Chooses, paces and times each dressed body's clip from its unit in the
// scene: down and rising after a throw, a timed swing, attacking or
// idling between blows at a target, repairing, walking or running while it
// moves and for 0.25 s after, else idle. A body whose unit is not in the
// scene is left as it is.
void animate(engine::World& w);

// How many fresh corpses of one colour lie at most, how long they lie, and
// how far and how long they sink.
inline constexpr std::size_t corpses_kept = 24;
inline constexpr float corpse_lies_s = 60.0f;
inline constexpr float corpse_sinks_m = 1.6f;
inline constexpr float corpse_sink_s = 6.0f;
// Keeps each corpse in its death pose, lets the newest 24 of each colour
// lie up to 60 s after their death, then sinks it 1.6 m over 6 s and
// despawns it.
void corpses(engine::World& w);
// The body of a unit that left the scene: a dressed body of a unit that
// died lately becomes a corpse (it loses UnitBody), any other goes.
void retire(engine::Commands& commands, Fallen& fallen, engine::Entity body, sim::ids::UnitId unit, bool dressed,
            float time);

// How long a death is remembered, in seconds.
inline constexpr float remembered_s = 10.0f;
// Notes every unit death reported this frame, and forgets those older than
// `remembered_s`. Runs before the body synchroniser, so that a body whose
// death arrives this frame lies down in it.
void remember(engine::ResMut<Fallen> fallen, engine::MessageReader<net::GameEvent> events,
              engine::Res<engine::Time> time);

}  // namespace client::battle::models
