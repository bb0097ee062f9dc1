#pragma once

// What the spawner of a model puts on the entity that becomes the parent of
// its scene instance, so that dressing can turn the shared scene into the
// unit the player should see.

#include <cstdint>
#include <map>
#include <string>

namespace client::art {

// The model (its name in the art library), the team colour (one of the six
// colour names) and the gear finish (0 to 7; 0 means no finish).
struct Dressed {
    std::string model;
    std::string colour;
    std::uint8_t finish = 0;
    bool operator==(const Dressed&) const = default;
};

// The seat's upgrade tiers of the two armory lines.
struct Outfit {
    std::uint32_t armor = 0;
    std::uint32_t weapons = 0;
    // From a seat's upgrade levels by line key: "armory.armor" and
    // "armory.weapons" (0 when missing).
    static Outfit of(const std::map<std::string, std::uint32_t>& levels);
    bool operator==(const Outfit&) const = default;
};

// The unit uses a mounted model without its rider.
struct Riderless {};

// The unit is a spectral variant; with Riderless, its mount is drawn ghostly.
struct Spectral {};

}  // namespace client::art
