/*
 * Looks up damage factors in two nested tables, attacker first and defender second. role() yields
 * a pointer to a role name or nullptr, and the lookups between roles or factions pass such
 * pointers to one shared helper, where every missing piece ends in 1.0.
 */
#include "data/model/counters.h"

namespace data::model::counters {

namespace {

float factor(const FactorTable& table, const std::string* attacker, const std::string* defender) {
    if (attacker == nullptr || defender == nullptr) return 1.0f;
    // With only a -> b = 1.5 listed, (a, b) gives 1.5 and (b, a) stops here with 1.0.
    auto row = table.find(*attacker);
    if (row == table.end()) return 1.0f;
    auto cell = row->second.find(*defender);
    // A listed factor counts whatever its value, 0.0 included.
    return cell == row->second.end() ? 1.0f : cell->second;
}

}  // namespace

const std::string* Counters::role(const unit::UnitDef& def) const {
    if (def.role) return &*def.role;
    auto it = role_of.find(def.model);
    return it == role_of.end() ? nullptr : &it->second;
}

float Counters::between_roles(const std::string* attacker, const std::string* defender) const {
    return factor(roles, attacker, defender);
}

float Counters::between_factions(const std::string* attacker, const std::string* defender) const {
    return factor(factions, attacker, defender);
}

}  // namespace data::model::counters

namespace data::model {

VARNHOLT_CODEC_DEFINE(counters::Counters)

}  // namespace data::model
