// What the HUD's selection panel and shop modal show, written by whoever
// selects: the battle view and the island's picks.
#pragma once

#include <optional>
#include <string>

#include "sim/state/shop.h"

namespace client::hud {

// The unit kind the selection panel shows, by kind name.
struct Inspected {
    std::optional<std::string> kind;
    bool operator==(const Inspected&) const = default;
};

// The shop modal that is open, if any.
struct ShopOpen {
    std::optional<sim::state::Shop> shop;
    bool operator==(const ShopOpen&) const = default;
};

}  // namespace client::hud
