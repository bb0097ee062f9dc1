/*
 * Counts the matching cameras and listeners first, then copies the camera's focus into the
 * listener's transform under an identity rotation.
 */
#include "client/audio/ears.h"

namespace client::audio {

void spawn_listener(engine::Commands& cmd) {
    cmd.spawn(engine::Transform{}, ::audio::SpatialListener{9.0f}, Ears{});
}

void ears(engine::Query<const client::battle::camera::RtsCamera, engine::Without<Ears>> cameras,
          engine::Query<engine::Entity, engine::Transform, engine::With<Ears>> listeners) {
    const client::battle::camera::RtsCamera* camera = nullptr;
    std::size_t count = 0;
    for (auto [c] : cameras) {
        camera = &c;
        ++count;
    }
    if (count != 1) return;
    std::size_t heard = 0;
    for (auto item : listeners) {
        (void)item;
        ++heard;
    }
    if (heard != 1) return;
    for (auto [e, t] : listeners) {
        const engine::Transform want{camera->focus, engine::Quat::identity(), {1, 1, 1}};
        // Compares before asking for write access, so a listener already in place isn't written
        // again.
        if (!(t.read() == want)) t.get() = want;
    }
}

}  // namespace client::audio
