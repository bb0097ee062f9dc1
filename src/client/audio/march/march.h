// The march: one looping tramp of feet whose loudness follows how many
// units walk inside the camera's view, silent while the camera shows the
// island. The loop starts silent on entering a battle and fades in.
#pragma once

#include <cstddef>

#include "audio/components.h"
#include "client/audio/march/tramp.h"
#include "client/audio/sounds.h"
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::audio::march {

// Marks the march loop.
struct March {};

inline constexpr float walking_speed = 0.02f;  // Scene speed, metres per tick
inline constexpr float view_margin_m = 6.0f;
inline constexpr float full_march = 14.0f;  // walkers at full loudness
inline constexpr float march_tau_s = 0.8f;
inline constexpr float march_gain = 0.35f;

// Whether a view point lies in the ground rectangle the camera shows on a
// 16:9 screen, widened by the margin.
bool in_view(const client::battle::camera::RtsCamera& camera, engine::Vec3 point);
// The loudness the march heads for with `walkers` units walking in view.
float target_of(std::size_t walkers);

// On entering a battle: the level at 0 and the silent loop, when there is one.
void start(engine::Commands cmd, engine::Res<Sounds> sounds, engine::ResMut<Tramp> tramp);

void tramp(engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<view::ViewRotation> rotation,
           engine::Query<const client::battle::camera::RtsCamera> cameras, engine::Res<engine::Time> time,
           engine::Res<net::ProfileStore> profile, engine::ResMut<Tramp> level,
           engine::Query<::audio::Sink, engine::With<March>> loops);

}  // namespace client::audio::march
