/*
 * Hands an event to the generic writer, driven by its field list.
 */
#include "sim/event.h"

namespace sim::event {

void encode(core::bin::Writer& w, const Event& v) { core::bin::put(w, v); }

}  // namespace sim::event
