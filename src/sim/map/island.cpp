/*
 * Gives a spot's level whichever alternative it holds, and encodes spots.
 */
#include "sim/map/island.h"

namespace sim::map::island {

std::uint32_t Spot::level() const {
    return std::visit([](const auto& v) { return v.level; }, at);
}

void encode(core::bin::Writer& w, const Spot& s) { core::bin::put(w, s); }

}  // namespace sim::map::island
