#include "client/battle/shrine/shrine.h"

namespace client::battle::shrine {

void spawn(engine::Commands&, const config::Game&, const view::ViewRotation&, engine::Assets<render::Mesh>&) {}

}  // namespace client::battle::shrine
