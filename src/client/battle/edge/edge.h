// The skirt around the map edge; it arrives with the battlefield builders
// and is empty until then.
#pragma once

#include "client/config/game.h"
#include "client/view/rotation.h"
#include "render/mesh.h"

namespace client::battle::edge {

render::Mesh skirt(const config::Game& game, const view::ViewRotation& rotation);

}  // namespace client::battle::edge
