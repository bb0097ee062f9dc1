// Driving a unit model's clips by kind: the component a dressed body
// carries and four controls on its player. Every control does nothing when
// the model, its graph, the clip, the player or its active animation is
// missing.
//
//   client::art::switch_to(art, dressed.model, animated, Clip::Walk, world);   // 0.2 s cross-fade
#pragma once

#include "client/art/art.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace client::art {

// On a unit's body entity, made by dressing once the idle clip started.
struct Animated {
    engine::Entity player;      // holds the player and transitions of the model
    Clip clip = Clip::Idle;     // changed only by switch_to
    Clip gait_clip = Clip::Walk;
    float gait_rate = 1.0f;
    // Timing state the unit animation keeps; created cleared.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> timing;
    float since = 0;
    float until = 0;
    bool held = false;
};

// How long a cross-fade between clips lasts.
inline constexpr float fade_seconds = 0.2f;

// Cross-fades to kind (Death plays once, the others repeat).
void switch_to(const Art& art, std::string_view model, Animated& animated, Clip kind, engine::World& w);
// Seeks the playing clip to time when it is more than tolerance away,
// without firing what lies between.
void align(const Art& art, std::string_view model, const Animated& animated, float time, float tolerance, engine::World& w);
// Plays kind again from max(time, 0); the playing kind is not changed.
void restart(const Art& art, std::string_view model, const Animated& animated, Clip kind, float time, engine::World& w);
// The playback speed of the playing clip.
void set_rate(const Art& art, std::string_view model, const Animated& animated, float rate, engine::World& w);

}  // namespace client::art
