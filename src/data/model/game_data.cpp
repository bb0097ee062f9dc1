/*
 * Answers derived questions about units from the loaded tables, changing nothing. The faction
 * questions go through faction_of, while the numeric ones look a unit up by name and return
 * nullopt for an unknown one, which saturation_strength passes on from unit_value.
 */
#include "data/model/game_data.h"

#include "core/num.h"

namespace data::model {

VARNHOLT_CODEC_DEFINE(Decor)
VARNHOLT_CODEC_DEFINE(GameData)

const progression::Faction* GameData::faction_of(const unit::UnitDef& unit) const {
    if (unit.neutral) return nullptr;
    auto it = factions.find(unit.faction);
    return it == factions.end() ? nullptr : &it->second;
}

const std::string* GameData::faction_key(const unit::UnitDef& unit) const {
    // Points at the unit's own text, not at the map key, so it lives only as long as `unit`.
    return faction_of(unit) ? &unit.faction : nullptr;
}

progression::Flavour GameData::flavour(const unit::UnitDef& unit) const {
    const auto* f = faction_of(unit);
    return f ? f->flavour : progression::Flavour{};
}

std::optional<float> GameData::unit_value(std::string_view name) const {
    auto it = units.find(std::string(name));
    if (it == units.end()) return std::nullopt;
    const auto& c = it->second.stats.cost;
    float sum = (c.food + c.wood) + c.gold;
    float favor = rules.unit_value.favor_weight * c.favor;
    return favor + sum;
}

std::optional<float> GameData::saturation_strength() const {
    const auto& s = rules.centre_xp.saturation;
    auto value = unit_value(s.unit);
    if (!value) return std::nullopt;
    return static_cast<float>(s.count) * *value;
}

std::optional<float> GameData::housing(std::string_view name) const {
    auto it = units.find(std::string(name));
    if (it == units.end()) return std::nullopt;
    const auto& unit = it->second;
    float base = unit.stats.housing;
    if (unit.neutral) return base;
    auto f = factions.find(unit.faction);
    if (f == factions.end()) return base;
    float factor = f->second.flavour.housing;
    // A factor of exactly 1 skips the rounding, so a base of 1.1 stays 1.1; a base of 0 stays 0
    // instead of rising to the quarter minimum.
    if (factor == 1.0f || base <= 0.0f) return base;
    // Base 1 with factor 0.8 gives 3.2 quarters, rounded to 3, so 0.75.
    float quarters = core::num::round_half_away((factor * base) * 4.0f);
    return core::num::fmax(quarters * 0.25f, 0.25f);
}

// The map is sorted by level number, so its last key is the highest.
std::uint32_t GameData::max_level() const { return levels.empty() ? 0 : levels.rbegin()->first; }

}  // namespace data::model
