// The figures the HUD shows for a unit kind or a structure: a name, a
// second line, up to eight stat cells (value, painted icon, tooltip), hit
// points and a count. Every function is pure: it reads the game data and
// the upgrade levels it is given and returns new values. The selection
// panel shows a summary; the almanac lists `unit_stats` of a kind.
//
//   auto s = selection::unit_summary(game, "hu_footman", 3, 90, 120, me.upgrades);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/config/game.h"
#include "client/hud/icon/paint.h"
#include "data/model/unit.h"
#include "data/model/world/structures.h"
#include "sim/state/kinds.h"

namespace client::hud::selection {

// One stat cell.
struct Stat {
    std::string value;
    icon::Paint paint;
    std::string_view icon;  // the atlas icon's name
    std::string_view tip;   // the tooltip's text
    bool operator==(const Stat&) const = default;
};

struct Summary {
    std::string name;  // upper-cased by the panel
    std::string subtitle;
    std::vector<Stat> stats;
    std::uint32_t hp = 0;      // summed over the units of a kind selection
    std::uint32_t max_hp = 0;  // likewise
    std::uint64_t count = 0;
    std::optional<std::string_view> face;  // shown instead of the portrait
    bool operator==(const Summary&) const = default;
};

using Levels = std::map<std::string, std::uint32_t>;

// The paint of a damage type ("hack", "pierce", "crush", anything else
// reads as divine).
icon::Paint damage_paint(std::string_view type);
// The paint of the armour cell against a damage type: the type's paint
// with its tint mixed 35 % toward a steel teal.
icon::Paint armour_paint(std::string_view type);
// The reload, range, speed and sight cells' paint.
icon::Paint neutral_paint();

// The type that dominates an attack: a later type of hack, pierce, crush,
// divine wins only when strictly greater.
std::string_view dominant(const data::model::unit::DamageMap& damage);

// Damage, reload and range, the damage scaled by 1 + extra.
std::vector<Stat> attack_stats(const data::model::unit::Attack& attack, float extra);

// The three armour cells (hack, pierce, crush), each capped at 99 points.
std::vector<Stat> armour_stats(float hack, float pierce, float crush);

// A unit kind's figures with the faction's flavour and the given upgrade
// levels; none for a kind the data does not define.
std::optional<Summary> unit_summary(const config::Game& game, const std::string& kind, std::uint64_t count,
                                    std::uint32_t hp, std::uint32_t max_hp, const Levels& levels);

// A kind's stats at its base values; empty for an unknown kind.
std::vector<Stat> unit_stats(const config::Game& game, const std::string& kind);

// A building's figures; `levels` are its owner's upgrade levels when the
// owner is the local seat, else empty.
Summary structure_summary(const config::Game& game, sim::state::StructureKind kind, std::uint32_t hp,
                          std::uint32_t max_hp, const Levels& levels);

}  // namespace client::hud::selection
