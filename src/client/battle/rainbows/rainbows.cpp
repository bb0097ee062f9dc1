#include "client/battle/rainbows/rainbows.h"

namespace client::battle::rainbows {

std::size_t spawn(engine::Commands&, engine::Assets<::render::Mesh>&, engine::Assets<::render::StandardMaterial>&,
                  const config::Game&, const view::ViewRotation&, const land::Land&) {
    return 0;
}

}  // namespace client::battle::rainbows
