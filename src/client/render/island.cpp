/*
 * Hands the look resource and the camera query straight on to the island's sync rule.
 */
#include "client/render/island.h"

#include "client/island/sky/look.h"

namespace client::render {

void follow_island(engine::ResMut<RenderLook> look, engine::Query<const battle::camera::RtsCamera> cameras) {
    island::sky::sync_look(std::move(look), std::move(cameras));
}

}  // namespace client::render
