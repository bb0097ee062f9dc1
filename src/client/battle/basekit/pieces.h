// Every base's kit pieces: wonder grounds, shops, gate approach, courtyard
// planting, wall ends and wall debris. Until those sections are built the
// bases give no pieces.
#pragma once

#include <vector>

#include "client/battle/basekit/frame.h"
#include "client/view/rotation.h"

namespace data::model {
struct GameData;
}

namespace client::battle::basekit {

// The pieces of every base of the map in the coordinates of `view`.
std::vector<Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view);

}  // namespace client::battle::basekit
