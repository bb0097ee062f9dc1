// The off-screen watcher: every frame it compares the hit points of the
// local seat's units and standing structures with the frame before, and a
// loss where the camera does not look becomes an alarm. Each alarm pings the
// minimap; alarms are thinned out by place (30 m for the army) and time
// (30 s), and at most one sound is asked for per interval (15 s for the
// army, 12 s for buildings) through an `Alarm` message.
//
//   for (const Raised& a : alarms::compare(watch, {scene, seat, rotation, camera, now})) ping(a);
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/hud/alarms/alarm.h"
#include "client/hud/minimap/minimap.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::hud::alarms {

// A recent army alarm's place in world coordinates (y is 0) and clock time.
struct Spot {
    float x = 0, y = 0, z = 0, time = 0;
    bool operator==(const Spot&) const = default;
};

struct Watch {
    std::vector<Spot> spots;
    std::unordered_map<std::uint32_t, std::uint16_t> units;       // own units last frame: id -> hit points
    std::unordered_map<std::uint32_t, std::uint16_t> structures;  // own standing structures last frame
    std::unordered_map<std::uint32_t, float> building_alarms;     // structure id -> when it last alarmed
    // The first alarm of each kind always sounds.
    float army_sound_at = -std::numeric_limits<float>::infinity();
    float building_sound_at = -std::numeric_limits<float>::infinity();
};

inline constexpr float spot_radius_m = 30.0f;
inline constexpr float memory_s = 30.0f;
inline constexpr float army_sound_gap_s = 15.0f;
inline constexpr float building_sound_gap_s = 12.0f;
inline constexpr minimap::Colour army_colour{0.95f, 0.22f, 0.16f};
inline constexpr minimap::Colour building_colour{1.0f, 0.62f, 0.12f};

// "Army", "Building".
std::string_view name(Alarm alarm);

// Whether the camera sees a world point: never from the island; on the
// battlefield within the ground's half extents of the focus, edges included.
bool in_view(const battle::camera::RtsCamera& camera, float x, float z);

struct Raised {
    engine::Vec3 at;  // world point
    Alarm kind = Alarm::Army;
    bool sounds = false;
    bool operator==(const Raised&) const = default;
};

struct Frame {
    const battle::scene::Scene& scene;
    std::uint8_t seat = 0;
    const view::ViewRotation& rotation;
    const battle::camera::RtsCamera& camera;
    float now = 0;
};
// One frame of the watcher: the alarms it raises, army alarms first, and
// the watch updated for the next frame.
std::vector<Raised> compare(Watch& watch, const Frame& frame);

// "alarm Army at [1.5, 0, -3] with sound true".
std::string line(const Raised& alarm);

void watch(engine::ResMut<Watch> watch, engine::Res<battle::scene::Scene> scene, engine::Res<net::MatchInfo> info,
           engine::Res<view::ViewRotation> rotation, engine::Query<const battle::camera::RtsCamera> cameras,
           engine::Res<engine::Time> time, engine::OptResMut<minimap::Minimap> minimap,
           engine::MessageWriter<Alarm> alarms);
// A fresh watch for a new match.
void reset(engine::ResMut<Watch> watch);

}  // namespace client::hud::alarms
