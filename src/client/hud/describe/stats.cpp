// The plain-text descriptions: one attack, a unit kind, a structure of the
// match and the total of a seat's upgrades. No icon tokens.
#include <string_view>

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/describe/forms.h"
#include "core/num.h"
#include "sim/rules/modifiers.h"

namespace client::hud::describe {

namespace {

namespace u = data::model::unit;
namespace w = data::model::world;
using forms::n0;
using forms::n1;

// The bonus is a fraction: 0.1 gives " (+10% upgrades)". The leading space lets callers append it
// directly, and zero or less gives nothing.
std::string upgrade_note(float bonus) {
    return bonus > 0 ? fmt::format(" (+{}% upgrades)", n0(bonus * 100.0f)) : std::string();
}

// Here the bonus is in armour points, not a fraction, and is added to each type before the cap.
// Hack 95 with a bonus of 10 shows 99%, while the note still says +10.
std::string armour_text(const u::Armor& armor, float bonus) {
    const auto capped = [&](float v) { return n0(core::num::fmin(v + bonus, 99.0f)); };
    std::string out = fmt::format("armor hack {}% pierce {}% crush {}%", capped(armor.hack), capped(armor.pierce),
                                  capped(armor.crush));
    if (bonus > 0) out += fmt::format(" (+{} upgrades)", n0(bonus));
    return out;
}

}  // namespace

float upgrade_total(const config::Game& game, const Upgrades& upgrades, w::UpgradeTarget target,
                    w::UpgradeStat stat) {
    // Without a world there is no upgrade data, and a bonus of 0 also keeps the notes out of the
    // text.
    if (!game.world) return 0;
    return sim::rules::modifiers::upgrades_bonus(game.world->data(), upgrades, target, stat);
}

std::string damage(const u::Attack& attack, float multiplier) {
    const std::pair<std::string_view, float> types[] = {{"hack", attack.damage.hack},
                                                        {"pierce", attack.damage.pierce},
                                                        {"crush", attack.damage.crush},
                                                        {"divine", attack.damage.divine}};
    std::string pieces;
    for (const auto& [name, amount] : types) {
        // The test is on the unscaled amount; the multiplier touches only the printed damage,
        // never the reload time or the range.
        if (!(amount > 0)) continue;
        if (!pieces.empty()) pieces += " + ";
        pieces += fmt::format("{} {}", n1(amount * multiplier), name);
    }
    return fmt::format("{} every {} s, range {} m", pieces, n1(attack.reload_s), n0(attack.range_m));
}

std::string unit(const config::Game& game, std::string_view kind, const Upgrades* upgrades) {
    const std::string name(kind);
    const u::UnitDef* def = game.world ? game.world->unit_def(name) : nullptr;
    if (!def) return name;
    // A null `upgrades` means no tiers bought. The empty map is static so that `levels` can refer
    // to it without making one on each call.
    static const Upgrades none;
    const Upgrades& levels = upgrades ? *upgrades : none;
    const float attack_bonus = upgrade_total(game, levels, w::UpgradeTarget::Units, w::UpgradeStat::Attack);
    const float armour_bonus = upgrade_total(game, levels, w::UpgradeTarget::Units, w::UpgradeStat::Armor);
    const auto flavour = game.world->data().flavour(*def);
    // Asked once for the whole unit, so when it holds, the ranged extras below go to each attack
    // mode listed.
    const bool ranged = def->stats.has_ranged_attack();

    std::string attacks;
    for (const auto& [mode, attack] : def->stats.attacks) {
        // A copy, because the range is adjusted below and the definition is shared data.
        u::Attack a = attack;
        // The factors compound: an upgrade of 0.1 with a flavour of 1.2 gives 1.32, so 10 hack
        // prints as 13.2. The note after the attacks names only the upgrade's 10%.
        float multiplier = (1.0f + attack_bonus) * flavour.attack;
        if (ranged) {
            a.range_m += flavour.ranged_range_m;
            multiplier *= flavour.ranged_damage;
        }
        if (!attacks.empty()) attacks += "; ";
        attacks += damage(a, multiplier);
    }
    // Also a copy. The flavour's points go in before `armour_text` adds the upgrades, so its cap
    // of 99 covers the sum of all three.
    u::Armor armor = def->stats.armor;
    armor.hack += flavour.hack_armor;
    armor.pierce += flavour.pierce_armor;
    armor.crush += flavour.crush_armor;
    return fmt::format("\n  attack {}{}\n  {}\n  speed {}, sight {}, housing {}", attacks, upgrade_note(attack_bonus),
                       armour_text(armor, armour_bonus), n1(def->stats.speed_mps * flavour.speed),
                       n0(def->stats.los_m), n0(game.world->housing(name)));
}

std::string structure(const config::Game& game, const protocol::frame::StructureView& view, const Upgrades* upgrades) {
    if (!game.world) return {};
    using sim::state::StructureKind;
    const auto& types = game.world->data().structures;
    const w::Structure* type = &types.tower;
    // Stays empty for the wonder and the pillar, whose bonuses then remain 0 and leave no notes. A
    // gate tower has its own stats but takes the gate's upgrades.
    std::optional<w::UpgradeTarget> target;
    switch (view.kind) {
        case StructureKind::Tower: type = &types.tower, target = w::UpgradeTarget::Towers; break;
        case StructureKind::Gate: type = &types.gate, target = w::UpgradeTarget::Gate; break;
        case StructureKind::GateTower: type = &types.gate_tower, target = w::UpgradeTarget::Gate; break;
        case StructureKind::Wonder: type = &types.wonder; break;
        case StructureKind::Pillar: type = &types.pillar; break;
    }
    static const Upgrades none;
    const Upgrades& levels = upgrades ? *upgrades : none;
    float attack_bonus = 0, armour_bonus = 0, health_bonus = 0;
    if (target) {
        attack_bonus = upgrade_total(game, levels, *target, w::UpgradeStat::Attack);
        armour_bonus = upgrade_total(game, levels, *target, w::UpgradeStat::Armor);
        // Used for the note only: health and maximum are printed as the view holds them, and this
        // bonus is not applied on top.
        health_bonus = upgrade_total(game, levels, *target, w::UpgradeStat::Hp);
    }
    std::string attack;
    // A structure without an attack gets no attack line, and its armour follows straight after the
    // health.
    if (type->stats.attack)
        attack = fmt::format("\n  attack {}{}", damage(*type->stats.attack, 1.0f + attack_bonus),
                             upgrade_note(attack_bonus));
    return fmt::format("{}  HP {}/{}{}{}\n  {}", type->name, view.hp, view.max_hp, upgrade_note(health_bonus), attack,
                       armour_text(type->stats.armor, armour_bonus));
}

}  // namespace client::hud::describe
