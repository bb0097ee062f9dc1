#include "client/battle/verge/verge.h"

namespace client::battle::verge {

std::vector<jungle::Prop> stakes(const land::Land&, std::span<const GateWonder>) { return {}; }

}  // namespace client::battle::verge
