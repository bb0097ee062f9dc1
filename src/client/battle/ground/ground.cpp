#include "client/battle/ground/ground.h"

namespace client::battle::ground {

std::optional<render::Image> splat_image(const config::Game&, const view::ViewRotation&) { return std::nullopt; }

std::optional<render::StandardMaterial> material(const config::Game&, const std::optional<render::Image>&) {
    return std::nullopt;
}

}  // namespace client::battle::ground
