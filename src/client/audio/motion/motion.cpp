/*
 * Ties looping hums to tower orbs and plays footsteps from the distance avatars cover. Hums are
 * spawned as children of new missiles, and a separate pass removes those whose parent is gone.
 * Footsteps keep a trail per avatar in system-local memory, so distance carries over from frame to
 * frame.
 */
#include "client/audio/motion/motion.h"

#include <cmath>

#include "client/states/app_state.h"

namespace client::audio::motion {

namespace {

float distance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void hum(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
         engine::Query<engine::Entity, const client::battle::missiles::Missile,
                       engine::Added<client::battle::missiles::Missile>>
             missiles) {
    if (!sounds->travel) return;
    const float volume = profile->profile.volume * profile->profile.effects_volume * hum_gain;
    for (auto [e, m] : missiles) {
        if (m.kind != data::model::world::ShotKind::Orb || !m.from_tower) continue;
        // The identity transform puts the hum at its parent missile's own place, so it moves along
        // without further updates.
        cmd.spawn(::audio::AudioPlayer{*sounds->travel},
                  ::audio::PlaybackSettings::looping().with_volume(volume).with_spatial(moving_scale),
                  engine::Transform{}, Hum{}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .set_parent(e);
    }
}

void hush(engine::Commands cmd, engine::Query<engine::Entity, engine::Opt<const engine::Parent>, engine::With<Hum>> hums,
          engine::Query<engine::Entity, engine::With<client::battle::missiles::Missile>> missiles) {
    for (auto [e, parent] : hums)
        if (!parent || !missiles.contains(parent->entity)) cmd.entity(e).despawn();
}

void steps(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
           engine::Query<const client::battle::camera::RtsCamera> cameras,
           engine::Query<engine::Entity, const island::Avatar, const engine::Transform> avatars,
           engine::Local<Steps> memory) {
    bool island = false;
    std::size_t count = 0;
    for (auto [c] : cameras) {
        island = c.on_island;
        ++count;
    }
    // Footsteps need exactly one camera; with none or several the island counts as not shown.
    if (count != 1) island = false;
    Steps& m = *memory;
    for (auto [e, avatar, t] : avatars) {
        (void)avatar;
        const engine::Vec3 at = t.translation;
        Trail* trail = nullptr;
        for (auto& tr : m.trails)
            if (tr.avatar == e) trail = &tr;
        // A new trail starts at the current place, so the first distance is 0 and no step sounds.
        if (!trail) trail = &m.trails.emplace_back(Trail{e, at, 0});
        const float d = distance(at, trail->last);
        trail->last = at;
        // The last place is already updated, so the next frame measures from the landing point.
        if (d > teleport_m) {
            trail->walked = 0;
            continue;
        }
        trail->walked += d;
        if (trail->walked < step_m) continue;
        // Keeping the remainder holds the stride even: 0.5 m and 0.5 m give one step and leave 0.1
        // m. At most one step sounds per avatar in a frame.
        trail->walked -= step_m;
        // Distance is used up even while the island is hidden, so no backlog of steps sounds when
        // the camera returns.
        if (!island) continue;
        ++m.counter;
        if (auto handle = pick(*sounds, "step", m.counter))
            cmd.spawn(::audio::AudioPlayer{std::move(*handle)},
                      ::audio::PlaybackSettings::despawn()
                          .with_volume(profile->profile.volume * profile->profile.effects_volume)
                          .with_spatial(moving_scale),
                      engine::Transform::from_translation(at),
                      engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
}

}  // namespace client::audio::motion
