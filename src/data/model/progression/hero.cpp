#include "data/model/progression/hero.h"

namespace data::model::progression {

bool holds(UnitGroup group, const unit::UnitDef& unit) {
    using unit::ModelClass;
    const ModelClass m = unit.model;
    switch (group) {
        case UnitGroup::All: return true;
        case UnitGroup::Infantry:
            return m == ModelClass::LightInfantry || m == ModelClass::HeavyInfantry || m == ModelClass::Spearman;
        case UnitGroup::Spear: return m == ModelClass::Spearman;
        // Melee is the one group decided by the attacks, so a mage with a ranged
        // attack falls in neither melee nor ranged.
        case UnitGroup::Melee: return !unit.stats.has_ranged_attack() && m != ModelClass::Siege;
        case UnitGroup::Ranged: return m == ModelClass::Archer || m == ModelClass::CavalryArcher;
        case UnitGroup::Cavalry:
            return m == ModelClass::LightCavalry || m == ModelClass::HeavyCavalry || m == ModelClass::CavalryArcher ||
                   m == ModelClass::MountedMage;
        case UnitGroup::CavalryArchers: return m == ModelClass::CavalryArcher;
        case UnitGroup::Casters:
            return m == ModelClass::Mage || m == ModelClass::Priest || m == ModelClass::MountedMage;
        case UnitGroup::Siege: return m == ModelClass::Siege;
        case UnitGroup::Summoned: return unit.summoned;
        case UnitGroup::Raised: return unit.raised;
    }
    return false;
}

const Card* Hero::card(std::string_view power) const {
    for (const Card& c : cards)
        if (c.power == power) return &c;
    return nullptr;
}

float Hero::chosen_total(std::span<const std::string> chosen, CardStat stat) const {
    // The sum starts at -0.0 so that a total of no terms is -0.0, and the
    // additions run in list order so the bits match on every machine.
    if (chosen.empty() || cards.empty()) return -0.0f;
    float sum = -0.0f;
    for (const std::string& power : chosen) {
        const Card* c = card(power);
        if (!c) continue;
        for (const CardBuff& b : c->buffs)
            if (b.stat == stat) sum += b.amount;
    }
    return sum;
}

}  // namespace data::model::progression

namespace data::model {

VARNHOLT_CODEC_DEFINE(progression::Hero)

}  // namespace data::model
