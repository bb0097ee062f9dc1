// The texts of hero cards: each buff of a card and each stronghold bonus.
#include <cmath>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/describe/forms.h"

namespace client::hud::describe {

namespace {

namespace p = data::model::progression;
using forms::n0;
using forms::n1;
using forms::share;
using forms::signed0;
using forms::signed1;

// Passed to fmt as an argument, so its braces are single; a token inside a format string needs
// them doubled to come out as one.
constexpr std::string_view woods = "the {living_wood}woods";

struct Group {
    std::string_view name;
    std::string_view icon;
};

// Gives the noun and the icon token for a group; several groups share an icon. The noun is lower
// case so that it can follow a faction's name, and `buff_text` raises its first letter when it
// opens the label. The return after the switch catches a value outside the enumerators.
Group group_of(p::UnitGroup g) {
    switch (g) {
        case p::UnitGroup::All: return {"units", "friends"};
        case p::UnitGroup::Infantry: return {"infantry", "infantry"};
        case p::UnitGroup::Spear: return {"spear infantry", "infantry"};
        case p::UnitGroup::Melee: return {"melee units", "attack"};
        case p::UnitGroup::Ranged: return {"ranged units", "archer"};
        case p::UnitGroup::Cavalry: return {"cavalry", "cavalry"};
        case p::UnitGroup::CavalryArchers: return {"cavalry archers", "archer"};
        case p::UnitGroup::Casters: return {"casters", "mage"};
        case p::UnitGroup::Siege: return {"siege", "siege"};
        case p::UnitGroup::Summoned: return {"raised and summoned units", "hero"};
        case p::UnitGroup::Raised: return {"raised dead", "bone_rise"};
    }
    return {"units", "friends"};
}

// Null when no world is loaded or the hero's faction key is not in the data, so callers need a
// fallback for both. The pointer refers into the world's data and must not outlive it.
const p::Faction* faction_of(const config::Game& game, const p::Hero& hero) {
    if (!game.world) return nullptr;
    const auto& factions = game.world->data().factions;
    const auto it = factions.find(hero.faction);
    return it == factions.end() ? nullptr : &it->second;
}

// The group names are plain ASCII, so the first letter's upper case is one
// character.
std::string capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Only the part after the label, with no leading space. Amounts shown through `share` are
// fractions (0.25 reads 25%), the others are points, metres, seconds or counts. A literal "+"
// suits amounts of zero or more, while `signed0` and `signed1` write the sign themselves. `forest`
// may be null, and the woods cases then fall back to wording or numbers that do not need it.
std::string stat_text(p::CardStat stat, float amount, const p::Forest* forest) {
    switch (stat) {
        case p::CardStat::Hp: return fmt::format("+{} {{hp}}health", share(amount));
        case p::CardStat::Attack: return fmt::format("+{} {{attack}}attack", share(amount));
        case p::CardStat::Speed: return fmt::format("+{} {{speed}}speed", share(amount));
        case p::CardStat::HackArmor: return fmt::format("+{} {{hack_armor}}hack armor", n0(amount));
        case p::CardStat::PierceArmor: return fmt::format("+{} {{pierce_armor}}pierce armor", n0(amount));
        case p::CardStat::Range: return fmt::format("+{} m {{range}}range", n0(amount));
        case p::CardStat::BuildingDamage: return fmt::format("+{} {{attack}}damage to {{tower}}buildings", share(amount));
        case p::CardStat::RepairSpeed: return fmt::format("repair {{tower}}buildings {} {{speed}}faster", share(amount));
        case p::CardStat::NecromancyChance:
            return fmt::format("+{} {{bone_rise}}chance to raise fallen enemies", share(amount));
        case p::CardStat::RaisedDuration:
            return fmt::format("raise skeletons that last {{time}}{} s longer", signed0(amount));
        case p::CardStat::RageStacks: return fmt::format("{} {{pit_rage}}rage stacks", signed0(amount));
        case p::CardStat::RageLifesteal:
            return fmt::format("{{blood_tide}}heal for up to {} of the {{attack}}damage they deal, at full {{pit_rage}}rage",
                               share(amount));
        case p::CardStat::MoraleNeeded:
            // The singular needs its own text, and the tolerance lets a value a rounding step away
            // from -1 still take it. This string skips fmt, hence the single braces. An amount of
            // -2 goes on to "need 2 comrades fewer", with the sign dropped because the word
            // carries it.
            if (std::fabs(amount - -1.0f) <= 1.1920929e-7f) return "need 1 comrade fewer for {friends}morale";
            if (amount < 0) return fmt::format("need {} comrades fewer for {{friends}}morale", n0(-amount));
            return fmt::format("need {} comrades more for {{friends}}morale", n0(amount));
        case p::CardStat::MoraleRadius: return fmt::format("{} m {{friends}}morale reach", signed1(amount));
        case p::CardStat::MoraleStats: return fmt::format("{{friends}}morale gives {} more boost per kind", signed0(amount));
        case p::CardStat::WoodsSpeed:
            // The buff adds to the forest's own speed factor: 0.75 with 0.25 reaches 1 and reads
            // as full speed, while 0.75 with 0.1 reads "+10%". The limit sits just under 1 so that
            // a float sum falling a hair short still counts as full.
            if (forest && forest->speed + amount >= 0.9999999f)
                return fmt::format("move at full {{speed}}speed through {}", woods);
            return fmt::format("+{} {{speed}}speed in {}", share(amount), woods);
        case p::CardStat::WoodsSight: return fmt::format("+{} m {{sight}}sight from {}", n0(amount), woods);
        case p::CardStat::WoodsPierceArmor: return fmt::format("+{} {{pierce_armor}}pierce armor in {}", n0(amount), woods);
        case p::CardStat::HiddenRegen:
            return fmt::format("regenerate {} {{hp}}health per {{time}}second while hidden in {}", share(amount), woods);
        case p::CardStat::RevealAfterAttack:
            if (forest) {
                // With the forest known the text gives the resulting time, not the change: 5 s
                // with an amount of -2 reads "only 3.0 s", and a sum below zero reads 0.0. Without
                // it only the signed change can be told, "-2.0 s".
                const float left = forest->reveal_after_attack_s + amount;
                return fmt::format("stay revealed for only {{time}}{} s after attacking from {}",
                                   n1(left > 0 ? left : 0.0f), woods);
            }
            return fmt::format("{{time}}{} s revealed after attacking from {}", signed1(amount), woods);
        case p::CardStat::Ambush:
            // The amount is the strength of the boost; its length belongs to the forest and reads
            // 0 s when there is none.
            return fmt::format("+{} {{attack}}attack for {{time}}{} s after striking from hiding or leaving {}",
                               share(amount), n0(forest ? forest->ambush_s : 0.0f), woods);
        case p::CardStat::AmbushSlow:
            return fmt::format("slow a target struck from hiding by {} {{speed}}speed for {{time}}{} s", share(amount),
                               n0(forest ? forest->ambush_slow_s : 0.0f));
        // Whole texts of their own, made by the caller.
        case p::CardStat::TowerHp:
        // These leave the switch and give an empty string; `buff_text` returns their full
        // sentences before it would call this function.
        case p::CardStat::TowerDamage:
        case p::CardStat::RaisedControl: break;
    }
    return {};
}

// Visitor for `stronghold_text` with one overload per kind of bonus. `std::visit` must be able to
// call it with every alternative of the variant, so a new kind of bonus does not compile until it
// has a text here.
struct Bonus {
    std::string operator()(const p::GateHp& f) const { return fmt::format("{{gate}}Gate +{} {{hp}}health", share(f.share)); }
    std::string operator()(const p::BuildingHp& f) const {
        return fmt::format("{{tower}}Buildings +{} {{hp}}health", share(f.share));
    }
    std::string operator()(const p::BuildingArmor& f) const {
        return fmt::format("{{tower}}Buildings +{} {{armor}}armor", n0(f.points));
    }
    std::string operator()(const p::Regen& f) const {
        return fmt::format("{{tower}}Buildings regenerate {} {{hp}}health per {{time}}second", n0(f.per_second));
    }
    std::string operator()(const p::TowerDamage& f) const {
        return fmt::format("{{tower}}Towers +{} {{attack}}damage", share(f.share));
    }
    std::string operator()(const p::TowerReload& f) const {
        return fmt::format("{{tower}}Towers {{reload}}shoot {} faster", share(f.share));
    }
    std::string operator()(const p::TowerRange& f) const {
        return fmt::format("{{tower}}Towers +{} m {{range}}range", n0(f.metres));
    }
    std::string operator()(const p::TowerSight& f) const {
        return fmt::format("{{tower}}Towers +{} m {{sight}}sight", n0(f.metres));
    }
    std::string operator()(const p::Snare& f) const {
        // The factor is the speed a slowed enemy keeps, so its complement is shown: 0.75 reads
        // "slow enemies by 25%".
        return fmt::format("{{tower}}Tower shots slow enemies by {} {{speed}}speed for {{time}}{} s",
                           share(1.0f - f.factor), n0(f.duration_s));
    }
    std::string operator()(const p::Venom& f) const {
        // The damage is the total over the whole duration, not a rate per second.
        return fmt::format("{{tower}}Tower shots burn for {} {{ember_oath}}fire damage over {{time}}{} s", n0(f.damage),
                           n0(f.duration_s));
    }
    std::string operator()(const p::Ricochet& f) const {
        return fmt::format("{{tower}}Tower shots jump to {} more enemy within {{area}}{} m at {}", f.targets,
                           n0(f.reach_m), share(f.falloff));
    }
    std::string operator()(const p::Spikes& f) const {
        return fmt::format("{{gate}}Gate attackers take {} {{hack}}hack damage per hit", n0(f.damage));
    }
    std::string operator()(const p::Muster& f) const {
        return fmt::format("{{housing}}Waves arrive {} {{speed}}faster", share(f.share));
    }
};

}  // namespace

// The stats handled first name their own subject, so they return before any group or label is
// looked up, and the buff's group and faction flag have no effect on them.
std::string buff_text(const config::Game& game, const p::Hero& hero, const p::CardBuff& buff) {
    switch (buff.stat) {
        case p::CardStat::TowerHp: return fmt::format("{{tower}}Towers +{} {{hp}}health", share(buff.amount));
        case p::CardStat::TowerDamage: return fmt::format("{{tower}}Towers +{} {{attack}}damage", share(buff.amount));
        case p::CardStat::RaisedControl: return "{bone_rise}Raised dead take your orders instead of fighting on their own";
        default: break;
    }
    const p::Faction* faction = faction_of(game, hero);
    const Group group = group_of(buff.group);
    std::string label;
    // A buff bound to the faction puts the faction's name before the group, or the raw key from
    // the hero when the faction is not found. Otherwise the group's noun starts the label and is
    // capitalised.
    if (buff.faction) label = fmt::format("{} {}", faction ? faction->name : hero.faction, group.name);
    else label = capitalised(group.name);
    // Null both for an unknown faction and for one without a forest; `stat_text` treats the two
    // alike.
    const p::Forest* forest = faction && faction->forest ? &*faction->forest : nullptr;
    // The outer pairs of braces print as literal ones around the icon's name. Infantry with Attack
    // 0.15 and no faction flag gives "{infantry}Infantry +15% {attack}attack".
    return fmt::format("{{{}}}{} {}", group.icon, label, stat_text(buff.stat, buff.amount, forest));
}

std::string stronghold_text(const p::Fortification& effect) { return std::visit(Bonus{}, effect); }

}  // namespace client::hud::describe
