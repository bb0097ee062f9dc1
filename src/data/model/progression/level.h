// Levels and the unit carousel: the age and XP of each level, and the islands
// whose pedestals hold the unit kinds a seat's avatar can stand on.
//
//   const progression::Level& level = data.levels.at(3);
//   if (const std::string* kind = level.unit_at(pedestal, map.pedestals_per_island))
//       spawn(*kind);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/codec.h"

namespace data::model::progression {

// Ordered by index: archaic earliest, mythic latest.
enum class Age : std::uint8_t { Archaic, Classical, Heroic, Mythic };

// "Archaic", "Classical", ...: for text shown to people; the data uses the
// lower-case text form.
std::string_view display_name(Age age);

struct CarouselIsland {
    std::string faction;
    std::vector<std::string> units;  // in pedestal order
    bool operator==(const CarouselIsland&) const = default;
};

struct Level {
    Age age = Age::Archaic;
    std::uint32_t xp_required = 0;
    std::vector<CarouselIsland> islands;  // their order fixes the pedestal numbers

    // The unit kind on pedestal `pedestal` of this level, or nullptr when the
    // pedestal holds none. Pedestals run island by island, `per_island` each
    // (0 counts as 1). The pointer is into this level.
    const std::string* unit_at(std::uint64_t pedestal, std::uint64_t per_island) const;

    bool operator==(const Level&) const = default;
};

}  // namespace data::model::progression

namespace data::model {

template <>
struct EnumInfo<progression::Age> {
    static constexpr std::array<std::string_view, 4> names{"archaic", "classical", "heroic", "mythic"};
};

template <>
struct Schema<progression::CarouselIsland> {
    using R = progression::CarouselIsland;
    static constexpr std::string_view name = "CarouselIsland";
    static constexpr auto fields = FieldList{req("faction", &R::faction), req("units", &R::units)};
};

template <>
struct Schema<progression::Level> {
    using R = progression::Level;
    static constexpr std::string_view name = "Level";
    static constexpr auto fields =
        FieldList{req("age", &R::age), req("xp_required", &R::xp_required), req("islands", &R::islands)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(progression::Level);
}  // namespace data::model
