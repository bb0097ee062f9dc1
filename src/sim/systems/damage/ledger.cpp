#include "sim/systems/damage/ledger.h"

#include <limits>
#include <variant>

#include "core/num.h"

namespace sim::systems::damage {

namespace {

// The undying test at the hit's own tick, which need not be the state's.
bool undying_at(const state::Unit& unit, std::uint64_t now) {
    for (const state::Buff& b : unit.buffs)
        if (std::holds_alternative<state::BuffEffect::Undying>(b.effect.value) && b.active(now)) return true;
    return false;
}

Ledger hit_structure(Ledger ledger, state::StructureId id, const rules::Strike& strike, std::uint64_t now) {
    const auto it = ledger.structures.find(id);
    if (it == ledger.structures.end() || !it->second.standing) return ledger;
    state::Structure& s = it->second;
    const float a = strike.amount;
    const float left = s.hp - a;
    // `left > 0` is false for NaN: a structure whose hit points cannot be
    // told falls rather than standing forever on a NaN.
    const bool stands = left > 0.0f;
    s.hp = stands ? left : 0.0f;
    s.standing = stands;
    if (a > 0.0f) s.last_hit = now;
    if (!stands) ledger.razed.emplace_back(s, strike.source);
    return ledger;
}

Ledger hit_unit(Ledger ledger, state::UnitId id, const rules::Strike& strike, std::uint64_t now) {
    const auto it = ledger.units.find(id);
    if (it == ledger.units.end()) return ledger;
    state::Unit& u = it->second;
    const float floor = undying_at(u, now) ? 1.0f : std::numeric_limits<float>::lowest();
    const float left = core::num::fmax(u.hp - strike.amount, core::num::fmin(floor, u.hp));
    // Written as "not above 0" so that a NaN result (NaN hit points and a
    // NaN hit) kills rather than leaving an unkillable unit.
    if (!(left > 0.0f)) {
        state::Unit dead = std::move(u);
        ledger.units.erase(it);
        dead.hp = 0.0f;
        ledger.killed.emplace_back(std::move(dead), strike.source);
        return ledger;
    }
    u.hp = left;
    return ledger;
}

}  // namespace

Ledger hit(Ledger ledger, const rules::Strike& strike, std::uint64_t now) {
    if (const auto* s = std::get_if<state::Target::Structure>(&strike.target.value))
        return hit_structure(std::move(ledger), s->id, strike, now);
    const auto& u = std::get<state::Target::Unit>(strike.target.value);
    return hit_unit(std::move(ledger), u.id, strike, now);
}

float bounty(const world::World& world, const state::Unit& dead, std::optional<std::uint8_t> leader) {
    const auto& data = world.data();
    const float value = data.unit_value(dead.kind).value_or(0.0f);
    const bool leads = dead.owner.seat.has_value() && leader.has_value() && *dead.owner.seat == *leader;
    const float factor = leads ? 1.0f + data.rules.gold.leader_bonus : 1.0f;
    return value * data.rules.gold.bounty_fraction * factor;
}

}  // namespace sim::systems::damage
