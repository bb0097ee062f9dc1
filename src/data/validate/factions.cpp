/*
 * Checks the flavour numbers and the optional traits of the factions. check calls traits for each
 * faction, and traits tests the flavour first and then passes each trait that is present to its
 * own function with a longer path. Those functions share no state: each returns its findings,
 * which traits appends in a fixed order. Of them only necromancy needs the whole game data, to
 * look up the unit it names.
 */
#include "data/validate/factions.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace data::validate::factions {

namespace mp = model::progression;

namespace {

// Offsets may take any sign, but must be numbers.
std::optional<Issue> finite(float v, std::string path) {
    // NaN and infinity fail; 0 and negative values pass.
    return require(std::isfinite(v), std::move(path), "must be a finite number, is " + num(v));
}

// Morale boosts change a fighting stat: the second to seventh card stats.
bool combat_stat(mp::CardStat stat) {
    // The range test depends on the declaration order of CardStat: an enumerator inserted between
    // Attack and BuildingDamage counts as a combat stat at once.
    return stat >= mp::CardStat::Attack && stat <= mp::CardStat::BuildingDamage;
}

}  // namespace

std::vector<Issue> rage(const mp::Rage& rage, const std::string& path) {
    std::vector<Issue> out;
    push(out, positive(rage.attack_rate_per_stack, path + ".attack_rate_per_stack"));
    push(out, positive(rage.duration_s, path + ".duration_s"));
    push(out, require(rage.max_stacks != 0, path + ".max_stacks", "needs at least one stack"));
    return out;
}

std::vector<Issue> necromancy(const model::GameData& data, const mp::Necromancy& necromancy, const std::string& path) {
    std::vector<Issue> out;
    const float chance = necromancy.chance;
    // NaN fails both comparisons and infinity fails the upper one, so no isfinite is needed;
    // exactly 1 passes.
    push(out, require(chance > 0.0f && chance <= 1.0f, path + ".chance",
                      "must be above 0 and at most 1, is " + num(chance)));
    push(out, positive(necromancy.radius_m, path + ".radius_m"));
    push(out, positive(necromancy.duration_s, path + ".duration_s"));
    const auto unit = data.units.find(necromancy.unit);
    // The lookup result is tested before the flag is read, so a missing unit and one that is not
    // raised give the same finding.
    push(out, require(unit != data.units.end() && unit->second.raised, path + ".unit",
                      necromancy.unit + " must be a raised unit"));
    return out;
}

std::vector<Issue> repair(const mp::Repair& repair, const std::string& path) {
    std::vector<Issue> out;
    push(out, positive(repair.hp_per_second, path + ".hp_per_second"));
    push(out, require(repair.max_repairers != 0, path + ".max_repairers", "needs at least one repairer"));
    // A pause of 0 is allowed, whereas a rate of 0 is not.
    push(out, non_negative(repair.pause_after_hit_s, path + ".pause_after_hit_s"));
    return out;
}

std::vector<Issue> morale(const mp::Morale& morale, const std::string& path) {
    std::vector<Issue> out;
    // One unit alone is no group.
    push(out, require(morale.needed >= 2, path + ".needed", "needs a group of at least 2"));
    push(out, positive(morale.radius_m, path + ".radius_m"));
    push(out, require(!morale.boosts.empty(), path + ".boosts", "needs at least one boost"));
    // Each boost gives at most one finding, however many of its parts fail, at its index counted
    // from 0.
    for (std::size_t i = 0; i < morale.boosts.size(); ++i) {
        const mp::MoraleBoost& b = morale.boosts[i];
        // The isfinite test is needed since NaN differs from 0 and would pass the last part. An
        // amount of -2 is accepted.
        const bool ok = !b.models.empty() && b.tier >= 1 && combat_stat(b.stat) && std::isfinite(b.amount) &&
                        b.amount != 0.0f;
        push(out, require(ok, path + ".boosts." + std::to_string(i),
                          "needs model classes, a tier from 1, a combat stat and an amount other than 0"));
    }
    return out;
}

std::vector<Issue> forest(const mp::Forest& forest, const std::string& path) {
    std::vector<Issue> out;
    push(out, positive(forest.speed, path + ".speed"));
    push(out, positive(forest.detect_radius_m, path + ".detect_radius_m"));
    // This value and the next may be 0, unlike the speed, the radius and the ambush times.
    push(out, non_negative(forest.reveal_after_attack_s, path + ".reveal_after_attack_s"));
    push(out, non_negative(forest.edge_band_m, path + ".edge_band_m"));
    push(out, positive(forest.ambush_s, path + ".ambush_s"));
    push(out, positive(forest.ambush_slow_s, path + ".ambush_slow_s"));
    return out;
}

std::vector<Issue> traits(const model::GameData& data, const mp::Faction& faction, const std::string& path) {
    std::vector<Issue> out;
    const mp::Flavour& f = faction.flavour;
    const std::string fl = path + ".flavour.";
    // A factor of 1 and an offset of 0 both pass, but a factor of 0 does not.
    push(out, positive(f.hp, fl + "hp"));
    push(out, positive(f.speed, fl + "speed"));
    push(out, positive(f.attack, fl + "attack"));
    push(out, positive(f.ranged_damage, fl + "ranged_damage"));
    push(out, positive(f.housing, fl + "housing"));
    push(out, finite(f.hack_armor, fl + "hack_armor"));
    push(out, finite(f.pierce_armor, fl + "pierce_armor"));
    push(out, finite(f.crush_armor, fl + "crush_armor"));
    push(out, finite(f.ranged_range_m, fl + "ranged_range_m"));

    // An absent trait gives no finding. For a faction with the key north, the path grows from
    // factions.north to factions.north.rage.
    if (faction.rage) append(out, rage(*faction.rage, path + ".rage"));
    if (faction.necromancy) append(out, necromancy(data, *faction.necromancy, path + ".necromancy"));
    if (faction.repair) append(out, repair(*faction.repair, path + ".repair"));
    if (faction.morale) append(out, morale(*faction.morale, path + ".morale"));
    if (faction.forest) append(out, forest(*faction.forest, path + ".forest"));
    return out;
}

std::vector<Issue> check(const model::GameData& data) {
    std::vector<Issue> out;
    for (const auto& [key, faction] : data.factions) append(out, traits(data, faction, "factions." + key));
    return out;
}

}  // namespace data::validate::factions
