#include "client/battle/jungle/jungle.h"

namespace client::battle::jungle {

std::vector<Prop> props(const land::Land&, const land::Sampler&) { return {}; }

}  // namespace client::battle::jungle
