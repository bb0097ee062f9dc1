#include "client/battle/basekit/pieces.h"

namespace client::battle::basekit {

std::vector<Piece> pieces(const data::model::GameData&, const view::ViewRotation&) { return {}; }

}  // namespace client::battle::basekit
