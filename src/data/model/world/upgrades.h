// The two upgrade shops. A line is bought tier by tier; every tier bought
// adds the line's effects once more to what the line targets. A line is
// addressed by its shop and its map key ("armory.weapons"), never by its
// display name.
//
//   for (const auto& [key, line] : data.upgrades.armory)
//       std::size_t tiers = line.costs.size();
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/model/codec.h"

namespace data::model::world {

// What `per_tier` means: a fraction for attack and hp, points for armour.
enum class UpgradeStat : std::uint8_t { Attack, Armor, Hp };

enum class UpgradeTarget : std::uint8_t { Units, Towers, Gate };

struct UpgradeEffect {
    UpgradeStat stat = UpgradeStat::Attack;
    float per_tier = 0.0f;  // after n tiers the line adds n times this
    bool operator==(const UpgradeEffect&) const = default;
};

// One entry per tier in `costs`, `levels` and `research_s`; the reader does
// not compare their lengths (the data checker does).
struct UpgradeLine {
    std::string name;
    UpgradeTarget target = UpgradeTarget::Units;
    std::vector<std::uint32_t> costs;   // gold per tier
    std::vector<std::uint32_t> levels;  // seat level needed per tier
    std::vector<float> research_s;
    std::vector<UpgradeEffect> effects;
    bool operator==(const UpgradeLine&) const = default;
};

struct Upgrades {
    std::map<std::string, UpgradeLine> armory;
    std::map<std::string, UpgradeLine> workshop;
    bool operator==(const Upgrades&) const = default;
};

}  // namespace data::model::world

namespace data::model {

template <>
struct EnumInfo<world::UpgradeStat> {
    static constexpr std::array<std::string_view, 3> names{"attack", "armor", "hp"};
};

template <>
struct EnumInfo<world::UpgradeTarget> {
    static constexpr std::array<std::string_view, 3> names{"units", "towers", "gate"};
};

template <>
struct Schema<world::UpgradeEffect> {
    using R = world::UpgradeEffect;
    static constexpr std::string_view name = "UpgradeEffect";
    static constexpr auto fields = FieldList{req("stat", &R::stat), req("per_tier", &R::per_tier)};
};

template <>
struct Schema<world::UpgradeLine> {
    using R = world::UpgradeLine;
    static constexpr std::string_view name = "UpgradeLine";
    static constexpr auto fields =
        FieldList{req("name", &R::name),     req("target", &R::target),         req("costs", &R::costs),
                   req("levels", &R::levels), req("research_s", &R::research_s), req("effects", &R::effects)};
};

template <>
struct Schema<world::Upgrades> {
    using R = world::Upgrades;
    static constexpr std::string_view name = "Upgrades";
    static constexpr auto fields = FieldList{req("armory", &R::armory), req("workshop", &R::workshop)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(world::Upgrades);
}  // namespace data::model
