// The settings section shown and the key being rebound, if any (absent
// means nothing is being rebound).
#pragma once

#include <cstdint>
#include <optional>

#include "client/keymap/keymap.h"

namespace client::screens::settings {

enum class Section : std::uint8_t { Graphics, Interface, Sound, Keys };

struct Rebinding {
    std::optional<keymap::Action> action;
    bool operator==(const Rebinding&) const = default;
};

// The set of the settings form's systems, which the battle view's key
// handler runs before: in a match it leaves Escape alone while a key is
// being captured, and must still see the capture in the frame Escape ends it.
struct SettingsSystems {
    friend bool operator==(const SettingsSystems&, const SettingsSystems&) = default;
};

}  // namespace client::screens::settings
