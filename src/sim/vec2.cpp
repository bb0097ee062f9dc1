/*
 * Writes a vector through the generic field writer.
 */
#include "sim/vec2.h"

namespace sim {

void encode(core::bin::Writer& w, const Vec2& v) { core::bin::put(w, v); }

}  // namespace sim
