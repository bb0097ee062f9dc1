// Sounds that travel with what moves: the hum of a tower's crystal orb as
// a child of its missile, gone with the missile, and the hero avatars'
// footsteps on the floating island, heard only while the camera shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/components.h"
#include "client/audio/sounds.h"
#include "client/battle/camera/camera.h"
#include "client/battle/missiles/missiles.h"
#include "client/island/plugin.h"
#include "client/net/resources.h"
#include "engine/engine.h"

namespace client::audio::motion {

// Marks an orb's travelling hum, a child of its missile.
struct Hum {};

inline constexpr float hum_gain = 0.45f;
inline constexpr float moving_scale = 0.11f;  // spatial scale of hums and steps
inline constexpr float step_m = 0.9f;         // avatar distance per footstep
inline constexpr float teleport_m = 2.0f;     // a longer jump in one frame is no walk

// Starts the hum of every new orb fired by a tower.
void hum(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
         engine::Query<engine::Entity, const client::battle::missiles::Missile,
                       engine::Added<client::battle::missiles::Missile>>
             missiles);

// Removes every hum whose parent is no longer a missile.
void hush(engine::Commands cmd, engine::Query<engine::Entity, engine::Opt<const engine::Parent>, engine::With<Hum>> hums,
          engine::Query<engine::Entity, engine::With<client::battle::missiles::Missile>> missiles);

// What the footsteps remember: each avatar's last place and the distance
// walked since its last step (avatars that went stay), and the step count.
struct Trail {
    engine::Entity avatar;
    engine::Vec3 last;
    float walked = 0;
};
struct Steps {
    std::vector<Trail> trails;
    std::uint64_t counter = 0;
};

void steps(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
           engine::Query<const client::battle::camera::RtsCamera> cameras,
           engine::Query<engine::Entity, const island::Avatar, const engine::Transform> avatars,
           engine::Local<Steps> memory);

}  // namespace client::audio::motion
