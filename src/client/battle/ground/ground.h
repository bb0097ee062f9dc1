// The layered ground of the battlefield: its splat image and material.
// Both arrive with the battlefield builders and the render look; until then
// there is neither, and the set-up lays the plain ground.
#pragma once

#include <optional>

#include "client/config/game.h"
#include "client/view/rotation.h"
#include "render/image.h"
#include "render/material.h"

namespace client::battle::ground {

std::optional<render::Image> splat_image(const config::Game& game, const view::ViewRotation& rotation);
std::optional<render::StandardMaterial> material(const config::Game& game, const std::optional<render::Image>& splat);

}  // namespace client::battle::ground
