// The local hero's powers as the power bar lists them. Until the bar
// exists there are none, so no cast is ever found cooling down.
#pragma once

#include <string>
#include <vector>

namespace client::hud::abilities {

struct Entry {
    std::string key;        // the power's key in the game data
    std::string name;       // its display name
    float cooldown = 0.0f;  // seconds left before it is ready
    bool operator==(const Entry&) const = default;
};

inline std::vector<Entry> abilities() { return {}; }

}  // namespace client::hud::abilities
