// Notices the HUD raises. The HUD owns their wording on screen and how long
// they stay; the senders only say what happened.
#pragma once

#include <string>

namespace client::hud::notice {

// A power was asked for while it still cools down.
struct Denied {
    std::string power;  // its display name
    std::string text() const { return power + " is not ready"; }
    bool operator==(const Denied&) const = default;
};

}  // namespace client::hud::notice
