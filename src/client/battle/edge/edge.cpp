#include "client/battle/edge/edge.h"

namespace client::battle::edge {

render::Mesh skirt(const config::Game&, const view::ViewRotation&) { return {}; }

}  // namespace client::battle::edge
