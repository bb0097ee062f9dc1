#include "client/render/island.h"

namespace client::render {

void follow_island(engine::ResMut<RenderLook> look, engine::Query<const battle::camera::RtsCamera> cameras) {
    for (auto [camera] : cameras) {
        if (look.read().island != camera.on_island) look->island = camera.on_island;
        return;
    }
}

}  // namespace client::render
