/*
 * Steers the volume of a looping sound by the number of walkers in view. start resets the shared
 * level and spawns the loop at volume 0; tramp then eases the level towards its target and scales
 * it by the profile's volumes.
 */
#include "client/audio/march/march.h"

#include <algorithm>
#include <cmath>

#include "client/states/app_state.h"

namespace client::audio::march {

// The tilt stretches the visible depth, hence the division by the sine of the pitch. With h at 20
// and a pitch of 30 degrees, x may differ by 41.6 and z by 46.
bool in_view(const client::battle::camera::RtsCamera& camera, engine::Vec3 point) {
    const float h = std::tan(camera.fov / 2) * camera.distance;
    return std::fabs(point.x - camera.focus.x) <= h * (16.0f / 9.0f) + view_margin_m &&
           std::fabs(point.z - camera.focus.z) <= h / std::sin(camera.pitch) + view_margin_m;
}

// The root lifts small groups: 7 walkers give 0.71, and 14 or more give 1.
float target_of(std::size_t walkers) {
    return std::sqrt(std::min(static_cast<float>(walkers) / full_march, 1.0f));
}

void start(engine::Commands cmd, engine::Res<Sounds> sounds, engine::ResMut<Tramp> tramp) {
    tramp->level = 0;
    if (!sounds->march) return;
    cmd.spawn(::audio::AudioPlayer{*sounds->march}, ::audio::PlaybackSettings::looping().with_volume(0.0f), March{},
              engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void tramp(engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<view::ViewRotation> rotation,
           engine::Query<const client::battle::camera::RtsCamera> cameras, engine::Res<engine::Time> time,
           engine::Res<net::ProfileStore> profile, engine::ResMut<Tramp> level,
           engine::Query<::audio::Sink, engine::With<March>> loops) {
    const client::battle::camera::RtsCamera* camera = nullptr;
    std::size_t count = 0;
    for (auto [c] : cameras) {
        camera = &c;
        ++count;
    }
    // Stays 0 without a scene or a single camera, so the loop fades out instead of stopping.
    float target = 0;
    if (count == 1 && !camera->on_island && scene) {
        const view::ViewRotation turn = rotation ? *rotation : view::ViewRotation{};
        std::size_t walkers = 0;
        for (const auto& u : scene->units)
            if (u.speed >= walking_speed && in_view(*camera, turn.to_world(u.pos))) ++walkers;
        target = target_of(walkers);
    }
    // Based on elapsed time, so the fade keeps its pace at any frame rate: after 0.8 s about 63%
    // of the gap is closed.
    const float k = std::exp(-static_cast<float>(time->delta_secs()) / march_tau_s);
    level->level = (1 - k) * target + k * level.read().level;
    const float volume = profile->profile.volume * profile->profile.effects_volume * march_gain * level.read().level;
    for (auto [sink] : loops)
        if (sink.read().volume() != volume) sink->set_volume(volume);
}

}  // namespace client::audio::march
