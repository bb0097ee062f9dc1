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

}  // namespace client::screens::settings
