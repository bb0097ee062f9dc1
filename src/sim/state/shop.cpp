/*
 * Maps a shop to its key text; anything but Armory gives "workshop".
 */
#include "sim/state/shop.h"

namespace sim::state {

std::string_view name(Shop s) { return s == Shop::Armory ? "armory" : "workshop"; }

}  // namespace sim::state
