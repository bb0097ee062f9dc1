// The kind of projectile a ranged attacker fires: a unit's `shot`, a tower
// crown's `shot`, and the kind carried by projectile views on the game wire.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "data/model/codec.h"

namespace data::model::world {

enum class ShotKind : std::uint8_t { Arrow, Bolt, Lightning, Orb, Stone, Axe, Magic };

}  // namespace data::model::world

namespace data::model {

template <>
struct EnumInfo<world::ShotKind> {
    static constexpr std::array<std::string_view, 7> names{"arrow", "bolt", "lightning", "orb",
                                                           "stone", "axe",  "magic"};
};

}  // namespace data::model
