/*
 * Advances the debris frame by frame through `move`, and clears the record of shed stages between
 * matches.
 */
#include "client/battle/dissect/breaking.h"

namespace client::battle::dissect {

void tumble(engine::Commands commands, engine::Res<engine::Time> time, engine::OptRes<land::Land> land,
            engine::Query<engine::Entity, Debris, engine::Transform> pieces) {
    const Floor floor{land ? &*land : nullptr};
    const float now = static_cast<float>(time->elapsed_secs());
    const float dt = static_cast<float>(time->delta_secs());
    for (auto [entity, debris, transform] : pieces) {
        // Settled for good. A resting piece that sinks must go on moving until `move` reports it
        // gone.
        if (debris.read().resting == 1 && !debris.read().sinks) continue;
        // Works on a copy, written back only if the piece survives this step.
        engine::Transform t = transform.read();
        if (!move(*debris, t, now, dt, floor)) {
            commands.entity(entity).despawn();
            continue;
        }
        *transform = t;
    }
}

void reset(engine::ResMut<Shed> shed) { shed->stages.clear(); }

}  // namespace client::battle::dissect
