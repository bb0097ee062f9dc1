// Whether an entity is drawn: inherited follows the parent (visible at a
// root), the others override it for the entity and whatever inherits. One
// component for the 3D scene and the interface alike, so that hiding an
// entity needs no knowledge of which of them shows it.
#pragma once

#include <cstdint>

namespace engine {

enum class Visibility : std::uint8_t { inherited, visible, hidden };

}  // namespace engine
