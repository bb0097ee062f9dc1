#include "client/battle/ponds/ponds.h"

namespace client::battle::ponds {

std::size_t spawn(engine::Commands&, const scenery::Stores&, const config::Game&, const land::Land&) { return 0; }

}  // namespace client::battle::ponds
