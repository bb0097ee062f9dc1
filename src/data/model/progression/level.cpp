/*
 * Gives each age its display text and finds the unit kind on a pedestal by splitting the running
 * pedestal number into an island and a slot.
 */
#include "data/model/progression/level.h"

namespace data::model::progression {

std::string_view display_name(Age age) {
    switch (age) {
        case Age::Archaic: return "Archaic";
        case Age::Classical: return "Classical";
        case Age::Heroic: return "Heroic";
        case Age::Mythic: return "Mythic";
    }
    return {};
}

const std::string* Level::unit_at(std::uint64_t pedestal, std::uint64_t per_island) const {
    const std::uint64_t per = per_island == 0 ? 1 : per_island;
    // With 5 pedestals per island, pedestal 7 gives island 1 and slot 2, the third unit of the
    // second island.
    const std::uint64_t island = pedestal / per;
    const std::uint64_t slot = pedestal % per;
    if (island >= islands.size()) return nullptr;
    // An island with more units than pedestals never shows the extra ones.
    const auto& units = islands[island].units;
    if (slot >= units.size()) return nullptr;
    return &units[slot];
}

}  // namespace data::model::progression

namespace data::model {

VARNHOLT_CODEC_DEFINE(progression::Level)

}  // namespace data::model
