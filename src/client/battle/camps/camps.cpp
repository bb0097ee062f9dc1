#include "client/battle/camps/camps.h"

namespace client::battle::camps {

std::vector<basekit::Piece> pieces(const data::model::GameData&, const view::ViewRotation&) { return {}; }

}  // namespace client::battle::camps
