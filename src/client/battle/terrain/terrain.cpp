#include "client/battle/terrain/terrain.h"

namespace client::battle::terrain {

std::optional<render::Image> ground_image(const config::Game&, const view::ViewRotation&) { return std::nullopt; }
render::Mesh cliffs(const config::Game&, const view::ViewRotation&, float) { return {}; }
render::Mesh walls(const config::Game&, const view::ViewRotation&) { return {}; }

}  // namespace client::battle::terrain
