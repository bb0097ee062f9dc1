/*
 * Turns the parsed reference unit table into stats documents. read loads the text, parses it into
 * raw records and hands each unit to baseline_unit, which fills the fixed stats and calls
 * attack_value for each attack key. Class names in unit types and in bonuses both go through
 * class_tag, so the two spell a class alike. The functions share no state, and an error from a
 * lower step is passed up in place of a partial table.
 */
#include "data/baseline.h"

#include <algorithm>

#include "data/file.h"

namespace data::baseline {

namespace {

error::DataError table_error(std::string message) { return error::Baseline{std::move(message)}; }

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

tree::Value number(double d) { return tree::Value(d); }

// The classes of a `type` text, in order of first appearance.
tree::Value classes(std::string_view type) {
    tree::Array out;
    while (true) {
        // Without a further `;` cut is npos and substr takes the whole rest, so the last piece
        // needs no case of its own. Empty pieces are dropped and tags are compared after
        // normalizing: "Human Soldier*; Scout Unit;;Scout" gives human_soldier and scout.
        std::size_t cut = type.find(';');
        std::string_view piece = trim(type.substr(0, cut));
        if (!piece.empty()) {
            tree::Value tag(class_tag(piece));
            if (std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(std::move(tag));
        }
        if (cut == std::string_view::npos) break;
        type.remove_prefix(cut + 1);
    }
    return tree::Value(std::move(out));
}

}  // namespace

std::string class_tag(std::string_view text) {
    std::string_view s = trim(text);
    while (!s.empty() && s.back() == '*') s.remove_suffix(1);
    // A space may stand before the star: "Buildings *" is "Buildings " by now and needs this
    // second trim, or the alias test below would not match.
    s = trim(s);
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The aliases are written in lower case with a plain space, so this step has to stay after the
    // lowering and before the underscores.
    if (out == "buildings") out = "building";
    else if (out == "scout unit") out = "scout";
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

core::Result<std::optional<std::pair<std::string, tree::Value>>, error::DataError> attack_value(
    const raw::RawUnit& unit, std::string_view attack_key) {
    std::string key(attack_key);
    auto range = unit.range.find(key);
    bool has_range = range != unit.range.end();

    // `main` takes its mode from the range: 2 or less, or no range at all, is melee, while 2.5 is
    // ranged. `special` leaves here, before the rate of fire is looked up, so it may lack one.
    std::string mode;
    if (key == "melee") mode = "melee";
    else if (key == "ranged") mode = "ranged";
    else if (key == "main") mode = has_range && range->second > 2 ? "ranged" : "melee";
    else if (key == "special") return std::optional<std::pair<std::string, tree::Value>>(std::nullopt);
    else return core::unexpected(table_error(unit.name + ": unknown attack mode " + key));

    auto rof = unit.rof.find(key);
    if (rof == unit.rof.end()) return core::unexpected(table_error(unit.name + ": no rate of fire for " + key));

    // Zero amounts are left out; an attack whose amounts are all zero still exists, with an empty
    // damage table.
    tree::Table damage;
    if (auto it = unit.attacks.find(key); it != unit.attacks.end())
        for (const auto& [kind, amount] : it->second)
            if (amount != 0) damage.emplace(kind, number(amount));

    tree::Array bonuses;
    if (auto it = unit.bonus.find(key); it != unit.bonus.end())
        for (const raw::RawBonus& b : it->second) {
            tree::Table bonus;
            bonus.emplace("vs", tree::Value(class_tag(b.vs)));
            bonus.emplace("multiplier", number(b.multiplier));
            bonuses.emplace_back(std::move(bonus));
        }

    tree::Table attack;
    attack.emplace("damage", tree::Value(std::move(damage)));
    attack.emplace("reload_s", number(rof->second));
    attack.emplace("bonuses", tree::Value(std::move(bonuses)));
    // Depends on the range being given, not on the mode: a `main` attack with range 2 is melee and
    // still carries range_m 2. Without a range the key is absent rather than 0.
    if (has_range) attack.emplace("range_m", number(range->second));
    std::optional<std::pair<std::string, tree::Value>> out;
    out.emplace(std::move(mode), tree::Value(std::move(attack)));
    return out;
}

core::Result<std::pair<std::string, BaselineUnit>, error::DataError> baseline_unit(std::string_view faction,
                                                                                  std::string_view unit_key,
                                                                                  const raw::RawUnit& unit) {
    tree::Table armor;
    armor.emplace("hack", number(unit.hack_armor));
    armor.emplace("pierce", number(unit.pierce_armor));
    armor.emplace("crush", number(unit.crush_armor));
    tree::Table cost;
    cost.emplace("food", number(unit.food));
    cost.emplace("wood", number(unit.wood));
    cost.emplace("gold", number(unit.gold));
    cost.emplace("favor", number(unit.favor));

    tree::Table attacks;
    bool repeated = false;
    for (const auto& [key, damage] : unit.attacks) {
        auto attack = attack_value(unit, key);
        if (!attack) return core::unexpected(std::move(attack).error());
        // A successful result may hold no attack; that is a skip, not a fault.
        if (!*attack) continue;
        auto& [mode, value] = **attack;
        // emplace refuses a mode already present: `melee` beside a `main` of range 1 gives melee
        // twice and sets the flag. Later inserts are then skipped, which costs nothing because the
        // table is dropped.
        repeated = repeated || !attacks.emplace(std::move(mode), std::move(value)).second;
    }
    // Every attack is looked at before a repeated mode is reported, so a bad
    // attack key is named first.
    if (repeated) return core::unexpected(table_error(unit.name + ": two attacks map to the same mode"));

    tree::Table stats;
    stats.emplace("classes", classes(unit.type));
    stats.emplace("hp", number(unit.hp));
    stats.emplace("armor", tree::Value(std::move(armor)));
    stats.emplace("speed_mps", number(unit.speed));
    stats.emplace("los_m", number(unit.los));
    stats.emplace("housing", number(unit.pop));
    stats.emplace("cost", tree::Value(std::move(cost)));
    stats.emplace("radius_m", number(unit.size));
    stats.emplace("attacks", tree::Value(std::move(attacks)));
    return std::pair{unit.name, BaselineUnit{std::string(faction), std::string(unit_key), tree::Value(std::move(stats))}};
}

core::Result<Baseline, error::DataError> read(const std::filesystem::path& file) {
    auto text = file::read_text(file);
    if (!text) return core::unexpected(error::DataError(error::Read{file, text.error()}));
    auto parsed = raw::parse(*text);
    if (!parsed) return core::unexpected(table_error(parsed.error()));

    Baseline out;
    out.source = std::move(parsed->source);
    bool shared_name = false;
    for (const auto& [faction_key, faction] : parsed->factions)
        for (const auto& [unit_key, unit] : faction.units) {
            auto built = baseline_unit(faction_key, unit_key, unit);
            if (!built) return core::unexpected(std::move(built).error());
            // Keyed by the unit's own name, which must therefore be unique across factions; the
            // same unit_key may recur in another faction.
            shared_name = shared_name || !out.units.emplace(std::move(built->first), std::move(built->second)).second;
        }
    // Checked only once every unit is built, so faults inside units come first.
    if (shared_name) return core::unexpected(table_error("two baseline units share a name"));
    return out;
}

}  // namespace data::baseline
