// The rows of stakes before the gates. None are planted yet.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "client/battle/jungle/jungle.h"
#include "client/battle/land/land.h"
#include "sim/vec2.h"

namespace client::battle::verge {

// One (gate, wonder) pair per base in base order, view (x, z).
using GateWonder = std::pair<sim::Vec2, sim::Vec2>;

std::vector<jungle::Prop> stakes(const land::Land& land, std::span<const GateWonder> pairs);

}  // namespace client::battle::verge
