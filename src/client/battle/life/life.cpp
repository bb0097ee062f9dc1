#include "client/battle/life/life.h"

namespace client::battle::life {

std::vector<Spot> spots(const land::Land&, const land::Sampler&, engine::Vec3) { return {}; }

}  // namespace client::battle::life
