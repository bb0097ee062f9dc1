/*
 * Fills model values with fixed defaults, so that a test spells out just the fields it cares
 * about. Most functions return a fresh value and share no state; add_levels instead writes into
 * the GameData it is given, beside whatever that already holds.
 */
#include "progression_helpers.h"

#include <utility>

namespace data::validate::ptest {

namespace mp = model::progression;

std::vector<std::string> texts(const std::vector<Issue>& issues) {
    std::vector<std::string> out;
    for (const Issue& i : issues) out.push_back(to_string(i));
    return out;
}

model::unit::UnitDef unit(const std::string& faction, Flags flags) {
    model::unit::UnitDef u;
    u.faction = faction;
    u.neutral = flags.neutral;
    u.summoned = flags.summoned;
    u.raised = flags.raised;
    return u;
}

mp::Faction faction(const std::string& name) {
    mp::Faction f;
    f.name = name;
    f.culture = "norse";
    return f;
}

mp::Card card(std::uint32_t level, mp::Path path, const std::string& power) {
    mp::Card c;
    c.level = level;
    c.path = path;
    // The name is derived from the power, so the card for "p1" is called "card p1".
    c.name = "card " + power;
    c.power = power;
    c.buffs.push_back(mp::CardBuff{"sharp", "sword", false, mp::UnitGroup::All, mp::CardStat::Attack, 0.1f});
    c.stronghold = mp::Stronghold{"gatehouse", "gate", mp::GateHp{0.5f}};
    return c;
}

mp::Hero hero(const std::string& faction, const std::string& starter, std::vector<mp::Card> cards) {
    mp::Hero h;
    h.name = "Hero";
    h.title = "the Tested";
    h.faction = faction;
    h.starter = starter;
    h.cards = std::move(cards);
    return h;
}

mp::Power power() {
    mp::Power p;
    p.name = "Power";
    p.cooldown_s = 30.0f;
    p.effects.push_back(mp::Burn{5.0f, 10.0f, 3.0f});
    return p;
}

void add_levels(model::GameData& data, std::uint32_t count) {
    // Level 1 needs 0 experience, level 2 needs 100 and level 3 needs 200; a count of 0 adds
    // nothing.
    for (std::uint32_t n = 1; n <= count; ++n) data.levels[n].xp_required = (n - 1) * 100;
}

}  // namespace data::validate::ptest
