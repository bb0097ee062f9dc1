/*
 * Picks the two armory tiers out of a seat's upgrade levels; an absent key keeps the member's
 * default.
 */
#include "client/art/outfit.h"

namespace client::art {

Outfit Outfit::of(const std::map<std::string, std::uint32_t>& levels) {
    Outfit o;
    if (auto it = levels.find("armory.armor"); it != levels.end()) o.armor = it->second;
    if (auto it = levels.find("armory.weapons"); it != levels.end()) o.weapons = it->second;
    return o;
}

}  // namespace client::art
