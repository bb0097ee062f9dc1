/*
 * Composes a unit kind's page from its definition, the counter tables and the world's figures.
 * entry resolves the key, then adds the blocks to the parent in reading order. The multipliers in
 * matchups pass through factor and its role keys through spoken and joined, so the wording stays
 * the same from line to line. A kind of the "wild" faction ends before the faction part.
 */
#include "client/screens/almanac/units/units.h"

#include <cmath>
#include <map>

#include <fmt/format.h>

#include "client/hud/icon/class_icon.h"
#include "client/hud/selection/summary.h"
#include "client/hud/widgets/widgets.h"
#include "client/screens/almanac/factions/factions.h"
#include "sim/world.h"

namespace client::screens::almanac::units {

namespace {

using data::model::unit::ClassTag;
using data::model::unit::ModelClass;
using data::model::unit::UnitDef;

ui::Color orange() { return ui::Color::srgb(0.95f, 0.6f, 0.2f); }

// A kind without a counter role is called "unit"; with the role "spear" it reads "spear infantry".
std::string role_words(const data::model::GameData& data, const UnitDef& def) {
    const std::string* role = data.counters.role(def);
    return role ? spoken(*role) : std::string("unit");
}

}  // namespace

// Rounds first, strips afterwards: 1.5 goes from "1.50" to "1.5", 2 from "2.00" over "2." to "2",
// and 0.996 comes out as "1".
std::string factor(float value) {
    std::string s = fmt::format("{:.2f}", static_cast<double>(value));
    // Infinity and NaN print without a point, so there are no decimals to strip.
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string joined(const std::vector<std::string>& words) {
    if (words.empty()) return "";
    if (words.size() == 1) return words.front();
    std::string head;
    // Stops before the last word, which the return adds with "and": for a, b, c the head becomes
    // "a, b".
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (i) head += ", ";
        head += words[i];
    }
    return fmt::format("{} and {}", head, words.back());
}

// The keys listed here get a fixed wording; any other key only has its underscores turned to
// blanks, so "heavy_infantry" reads "heavy infantry".
std::string spoken(std::string_view role) {
    if (role == "mounted_caster") return "mounted casters";
    if (role == "cavalry_archer") return "cavalry archers";
    if (role == "caster") return "casters";
    if (role == "archer") return "archers";
    if (role == "worker") return "workers";
    if (role == "spear") return "spear infantry";
    std::string out(role);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

// The enumerator's number is the index, so names must keep the order of ModelClass. A number past
// the twelve names gives an empty text.
std::string_view model_name(ModelClass model) {
    static constexpr std::string_view names[] = {"Light infantry", "Heavy infantry", "Spear infantry", "Archer",
                                                 "Mage",           "Priest",         "Light cavalry",  "Heavy cavalry",
                                                 "Cavalry archer", "Mounted mage",   "Siege engine",   "Worker"};
    const auto i = static_cast<std::size_t>(model);
    return i < std::size(names) ? names[i] : "";
}

// Indexed like model_name: words must follow the order of ClassTag, and a number past the end
// gives an empty text.
std::string_view tag_words(ClassTag tag) {
    static constexpr std::string_view words[] = {"infantry",      "cavalry", "ranged soldiers", "human soldiers",
                                                 "siege weapons", "heroes",  "great heroes",    "scouts",
                                                 "myth units",    "buildings", "ships",         "towers",
                                                 "walls"};
    const auto i = static_cast<std::size_t>(tag);
    return i < std::size(words) ? words[i] : "";
}

// The counter table is read as attacker, then defender, then multiplier. The row of this kind's
// role gives what it deals; the entries under that role in all rows give what it takes. The
// doubled braces leave a literal {attack} in the line, which entry passes to rich_block.
std::vector<std::string> matchups(const data::model::GameData& data, const UnitDef& def) {
    std::vector<std::string> lines;
    const std::string* role = data.counters.role(def);
    if (role) {
        // Deals: grouped by the factor's text, the groups in byte order.
        if (const auto own = data.counters.roles.find(*role); own != data.counters.roles.end()) {
            // Factors that print alike share a line: 1.5 and 1.501 both fall under "1.5". The keys
            // sort as text, so "10" would come before "2".
            std::map<std::string, std::vector<std::string>> groups;
            for (const auto& [defender, m] : own->second) groups[factor(m)].push_back(spoken(defender));
            for (const auto& [text, words] : groups)
                lines.push_back(fmt::format("Deals x{} {{attack}}damage to {}.", text, joined(words)));
        }
        // Takes: one line naming every attacker, with the largest factor.
        std::vector<std::string> attackers;
        // fmax returns the other operand when one is NaN, so the first factor found replaces this
        // start value, even a factor below 1.
        float most = std::nanf("");
        for (const auto& [attacker, table] : data.counters.roles) {
            const auto m = table.find(*role);
            if (m == table.end()) continue;
            attackers.push_back(spoken(attacker));
            most = std::fmax(most, m->second);
        }
        if (!attackers.empty())
            lines.push_back(fmt::format("Takes up to x{} {{attack}}damage from {}.", factor(most), joined(attackers)));
    }
    // Outside the role check, so a kind without a counter role still lists its attack bonuses.
    for (const auto& [mode, attack] : def.stats.attacks)
        for (const auto& bonus : attack.bonuses)
            lines.push_back(
                fmt::format("x{} {{attack}}damage against {}.", factor(bonus.multiplier), tag_words(bonus.vs)));
    return lines;
}

void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const std::string& key) {
    const config::Game& game = *ink.game;
    if (!game.world) return;
    const UnitDef* def = game.world->unit_def(key);
    if (!def) return;
    const data::model::GameData& data = game.world->data();
    const std::string fk = book::unit_faction(*def);
    const std::optional<std::uint32_t> level = book::carousel_level(data, key);

    // 1. What it is.
    std::vector<std::string> lines{fmt::format("{}  -  {}", book::faction_name(data, fk), role_words(data, *def))};
    // The first match wins: a summoned kind with a carousel level shows the level. The island is
    // named after def->faction, while the line above uses fk.
    if (level)
        lines.push_back(fmt::format("Carousel level {}, on the {} island", hud::widgets::roman(*level),
                                    book::faction_name(data, def->faction)));
    else if (def->summoned)
        lines.push_back("Raised or summoned on the battlefield");
    else if (def->neutral)
        lines.push_back("Found in the wild: camps, dens and the centre");
    else
        lines.push_back("Not on the carousel");
    blocks::title_block(commands, parent, ink, ink.with(hud::icon::class_icon(game, key), blocks::ink_paint()),
                        def->name, lines);

    // 2. The chips, the level first.
    const engine::Entity chips = blocks::wrap_row(commands, parent);
    // Unlike the lines above, the chips do not exclude each other: a kind can show both Summoned
    // and Neutral.
    if (level) blocks::chip(commands, chips, ink, fmt::format("Level {}", hud::widgets::roman(*level)), blocks::gold_colour());
    blocks::chip(commands, chips, ink, model_name(def->model), blocks::ink_colour());
    if (def->stats.has_ranged_attack()) blocks::chip(commands, chips, ink, "Ranged", blocks::ink_colour());
    if (def->summoned) blocks::chip(commands, chips, ink, "Summoned", blocks::teal_colour());
    if (def->neutral) blocks::chip(commands, chips, ink, "Neutral", blocks::muted_colour());
    if (def->stand_in) blocks::chip(commands, chips, ink, "Stand-in, may change", orange());

    // 3. The numbers.
    blocks::section(commands, parent, ink, "Stats");
    const engine::Entity stats = blocks::wrap_row(commands, parent);
    blocks::stat(commands, stats, ink, hud::selection::neutral_paint(), "hp",
                 blocks::whole(game.world->base_hp(key).value_or(0.0f)), "Health");
    for (const hud::selection::Stat& s : hud::selection::unit_stats(game, key))
        blocks::stat(commands, stats, ink, s.paint, s.icon, s.value, s.tip);
    // One fixed decimal, unlike factor: 2 reads "2.0".
    blocks::stat(commands, stats, ink, hud::selection::neutral_paint(), "housing",
                 fmt::format("{:.1f}", static_cast<double>(game.world->housing(key))), "Housing");

    // 4. Against other kinds.
    const std::vector<std::string> against = matchups(data, *def);
    if (!against.empty()) {
        blocks::section(commands, parent, ink, "Strengths and weaknesses");
        for (const std::string& line : against) blocks::rich_block(commands, parent, ink, line, 16, blocks::ink_colour());
    }

    // 5. The faction, for kinds that have one.
    if (fk == "wild") return;
    const std::string_view icon = book::faction_icon(fk);
    const auto traits = factions::trait_lines(data, fk);
    // Only this section depends on the traits; the link to the faction follows even without them.
    if (!traits.empty()) {
        blocks::section(commands, parent, ink, "Faction traits");
        for (const auto& [title, text] : traits) blocks::marked_line(commands, parent, ink, icon, title, text);
    }
    const engine::Entity links = blocks::wrap_row(commands, parent);
    blocks::link(commands, links, ink, book::EntryId::Faction(fk), icon, book::faction_name(data, fk));
}

}  // namespace client::screens::almanac::units
