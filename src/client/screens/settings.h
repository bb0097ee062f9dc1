// The key being rebound in the settings, if any. Absent means nothing is
// being rebound.
#pragma once

#include <optional>

#include "client/keymap/keymap.h"

namespace client::screens::settings {

struct Rebinding {
    std::optional<keymap::Action> action;
    bool operator==(const Rebinding&) const = default;
};

}  // namespace client::screens::settings
