// Procedural terrain of the plain battlefield: the image of terrain kinds,
// the cliff blocks over wooded cells and the map's walls. They arrive with
// the battlefield builders; until then the image is absent and the meshes
// are empty (the set-up spawns no empty mesh).
#pragma once

#include <optional>

#include "client/config/game.h"
#include "client/view/rotation.h"
#include "render/image.h"
#include "render/mesh.h"

namespace client::battle::terrain {

std::optional<render::Image> ground_image(const config::Game& game, const view::ViewRotation& rotation);
render::Mesh cliffs(const config::Game& game, const view::ViewRotation& rotation, float height_factor);
render::Mesh walls(const config::Game& game, const view::ViewRotation& rotation);

}  // namespace client::battle::terrain
