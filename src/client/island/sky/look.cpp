/*
 * Folds the battle cameras into one flag, which starts false and is taken only from a lone camera.
 */
#include "client/island/sky/look.h"

namespace client::island::sky {

void sync_look(engine::ResMut<client::render::RenderLook> look,
               engine::Query<const battle::camera::RtsCamera> cameras) {
    bool island = false;
    if (cameras.count() == 1)
        for (auto [camera] : cameras) island = camera.on_island;
    if (look.read().island != island) look->island = island;
}

}  // namespace client::island::sky
