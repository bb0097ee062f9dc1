// The mark of an aura shell, apart from the shells' systems so that the
// other copiers of unit meshes (the x-ray copies) can pass shells by.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace client::battle::auras {

enum class Kind : std::uint8_t { morale = 0, rage = 1, veil = 2, blessing = 3, status = 4 };

// On a shell: the unit body it belongs to and its kind.
struct AuraCopy {
    engine::Entity body;
    Kind kind = Kind::morale;
    bool operator==(const AuraCopy&) const = default;
};

}  // namespace client::battle::auras
