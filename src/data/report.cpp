/*
 * Renders a loaded data set as plain text by joining a rules line, the levels with their units,
 * the heroes with their cards, and a tally of value sources. Names are looked up in the data's own
 * maps, and a key without an entry does not stop the report: a power or faction prints its raw
 * key, while a unit listed on an island is left out. The blocks carry no final line feed, so the
 * function that joins them supplies the separators.
 */
#include "data/report.h"

#include "core/numtext.h"

namespace data::report {

namespace {

using core::numtext::plain_f32;

std::string power_name(const model::GameData& data, const std::string& key) {
    auto it = data.powers.find(key);
    return it == data.powers.end() ? key : it->second.name;
}

std::string rules_line(const model::GameData& data) {
    const auto& r = data.rules;
    // A missing saturation strength prints as 0, the same as a strength that really is zero.
    return "Rules: " + std::to_string(r.match.players) + " players, population cap " +
           std::to_string(r.match.population_cap) + ", spawn " + plain_f32(r.spawning.housing_per_second) +
           " housing/s in waves of up to " + std::to_string(r.spawning.wave_size) + " every " +
           plain_f32(r.spawning.wave_interval_s) + " s, XP pool " + plain_f32(r.centre_xp.pool_per_second) +
           "/s (saturation " + plain_f32(data.saturation_strength().value_or(0.0f)) + "), share exponent " +
           plain_f32(r.centre_xp.share_exponent) + ", level-up hold " + plain_f32(r.match.level_up_hold_s) + " s";
}

std::string levels_block(const model::GameData& data) {
    std::string out = "Levels:";
    for (const auto& [number, level] : data.levels) {
        out += "\n  " + std::to_string(number) + " (" + std::string(model::progression::display_name(level.age)) +
               ", " + std::to_string(level.xp_required) + " XP)";
        // Units follow the order of the islands and of the names within each, so a name listed on
        // two islands prints twice. The unit's line brings its own four-space indent, so only the
        // line feed is added here.
        for (const auto& island : level.islands)
            for (const auto& name : island.units)
                if (auto unit = data.units.find(name); unit != data.units.end())
                    out += "\n" + unit_line(data, unit->second);
    }
    return out;
}

std::string heroes_block(const model::GameData& data) {
    std::string out = "Heroes:";
    for (const auto& [key, hero] : data.heroes) {
        out += "\n  " + hero.name + ", " + hero.title + " (" + power_name(data, hero.starter) + "): ";
        // Starts afresh for each hero, so "; " stands only between cards; a hero without cards
        // ends after the colon and space.
        bool first = true;
        for (const auto& card : hero.cards) {
            if (!first) out += "; ";
            first = false;
            out += "L" + std::to_string(card.level) + " " + card.name + " (" + power_name(data, card.power) + ")";
        }
    }
    return out;
}

std::string sources_line(const source::SourceMap& sources) {
    std::size_t baseline = 0, design = 0, overridden = 0;
    // A path has exactly one source, so each value adds to one counter only.
    for (const auto& [path, from] : sources) {
        switch (from.kind) {
        case source::Kind::Baseline: ++baseline; break;
        case source::Kind::Design: ++design; break;
        case source::Kind::Override: ++overridden; break;
        }
    }
    return "Sources: " + std::to_string(baseline) + " values from Kesh, " + std::to_string(design) + " from design, " +
           std::to_string(overridden) + " overridden";
}

}  // namespace

std::string unit_line(const model::GameData& data, const model::unit::UnitDef& unit) {
    auto faction = data.factions.find(unit.faction);
    std::string attacks;
    for (const auto& [mode, attack] : unit.stats.attacks) {
        if (!attacks.empty()) attacks += ", ";
        const auto& d = attack.damage;
        // Float addition depends on its order, so regrouping this sum could change the printed
        // digits. Hack 4 and pierce 1.5 with no other damage print as one total of 5.5.
        float total = ((d.hack + d.pierce) + d.crush) + d.divine;
        attacks += std::string(model::text(mode)) + " " + plain_f32(total) + " every " + plain_f32(attack.reload_s) + " s";
    }
    return "    " + unit.name + " (" + (faction == data.factions.end() ? unit.faction : faction->second.name) +
           "): HP " + plain_f32(unit.stats.hp) + ", " + attacks + ", housing " + plain_f32(unit.stats.housing);
}

std::string summary(const model::GameData& data, const source::SourceMap& sources) {
    return rules_line(data) + "\n" + levels_block(data) + "\n" + heroes_block(data) + "\n" + sources_line(sources);
}

}  // namespace data::report
