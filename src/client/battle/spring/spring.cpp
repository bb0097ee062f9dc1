#include "client/battle/spring/spring.h"

namespace client::battle::spring {

void spawn(engine::Commands&, const scenery::Stores&, const land::Land&, std::span<const Line>) {}

}  // namespace client::battle::spring
