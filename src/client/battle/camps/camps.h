// The dressing of the neutral camps: pieces round every den. None yet.
#pragma once

#include <vector>

#include "client/battle/basekit/frame.h"
#include "client/view/rotation.h"

namespace data::model {
struct GameData;
}

namespace client::battle::camps {

// The pieces of every camp in the coordinates of `view`; none without dens.
std::vector<basekit::Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view);

}  // namespace client::battle::camps
