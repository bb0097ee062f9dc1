/*
 * Turns one faction's record into almanac text and spawns it as a run of sections. traits_of makes
 * title and text pairs from the optional abilities and the general modifiers; trait_lines does the
 * same from a key, while entry calls traits_of directly because it already holds the record. entry
 * reads the game data through the ink and adds its sections in order under the given parent,
 * leaving out the heading of a section that has nothing to show. The carousel section also asks
 * the world which units it knows, so ink.game and its world must be set by then.
 */
#include "client/screens/almanac/factions/factions.h"

#include <cmath>

#include <fmt/format.h>

#include "client/hud/icon/class_icon.h"
#include "client/hud/widgets/widgets.h"
#include "client/screens/almanac/units/units.h"
#include "sim/world.h"
#include "ui/picking.h"

namespace client::screens::almanac::factions {

namespace {

namespace parts = theme::parts;
using blocks::whole;

// The distance from 1.0f to the next float above it. A multiplier that lands on that neighbour
// still counts as 1, because the test below is strictly greater.
constexpr float epsilon = 1.1920929e-7f;

// Measures the distance from 1 both ways: 1.0 gives 0 and is left out, 0.9 gives about 0.1 and is
// kept, so a penalty earns its phrase as well as a bonus.
bool changes(float multiplier) { return std::fabs(multiplier - 1.0f) > epsilon; }

// Multipliers are neutral at 1 and go through changes, while added values are neutral at 0 and are
// compared exactly. A new field needs the test that fits its kind, or factions that leave it
// neutral would get a phrase for it. Doubled braces are fmt's escape, so {{hp}} comes out as {hp},
// a marker within the rich text.
std::string flavour_line(const data::model::progression::Flavour& f) {
    std::vector<std::string> phrases;
    if (changes(f.hp)) phrases.push_back(fmt::format("x{} {{hp}}health", units::factor(f.hp)));
    if (f.hack_armor != 0) phrases.push_back(fmt::format("{} {{hack_armor}}hack armor", blocks::signed_whole(f.hack_armor)));
    if (f.pierce_armor != 0)
        phrases.push_back(fmt::format("{} {{pierce_armor}}pierce armor", blocks::signed_whole(f.pierce_armor)));
    if (f.crush_armor != 0)
        phrases.push_back(fmt::format("{} {{crush_armor}}crush armor", blocks::signed_whole(f.crush_armor)));
    if (changes(f.speed)) phrases.push_back(fmt::format("x{} {{speed}}speed", units::factor(f.speed)));
    if (changes(f.attack)) phrases.push_back(fmt::format("x{} {{attack}}attack", units::factor(f.attack)));
    // The plus flag writes the sign both ways: 1 reads "+1.0 m" and -0.5 reads "-0.5 m".
    if (f.ranged_range_m != 0)
        phrases.push_back(
            fmt::format("{:+.1f} m {{range}}range for ranged units", static_cast<double>(f.ranged_range_m)));
    if (changes(f.ranged_damage))
        phrases.push_back(fmt::format("x{} {{attack}}damage for ranged units", units::factor(f.ranged_damage)));
    if (changes(f.housing)) phrases.push_back(fmt::format("x{} {{housing}}housing", units::factor(f.housing)));
    // Empty, without even the full stop, tells traits_of that there is no general line to add.
    if (phrases.empty()) return "";
    std::string line;
    for (const std::string& p : phrases) {
        // The comma goes before each phrase but the first, so "a" and "b" end up as "a, b." with
        // the stop added at the end.
        if (!line.empty()) line += ", ";
        line += p;
    }
    return line + ".";
}

}  // namespace

// The order of the tests is the order on the page. Each ability is described only if its optional
// part is set, so a faction with none of them and a neutral flavour gives an empty vector, and
// entry then leaves out the Traits section.
std::vector<Trait> traits_of(const data::model::GameData& data, const data::model::progression::Faction& f) {
    std::vector<Trait> out;
    if (f.morale)
        out.emplace_back("Morale", fmt::format("Fights better in numbers: with {} or more {{friends}}comrades within "
                                               "{{area}}{} m, each unit gains boosts that suit its kind, in three tiers.",
                                               f.morale->needed, whole(f.morale->radius_m)));
    if (f.rage)
        out.emplace_back("Rage", fmt::format("Every blow builds {{pit_rage}}rage, up to {} stacks, each {} faster "
                                             "{{attack}}attacks for {{time}}{} s.",
                                             f.rage->max_stacks, blocks::percent(f.rage->attack_rate_per_stack),
                                             whole(f.rage->duration_s)));
    if (f.necromancy) {
        const auto unit = data.units.find(f.necromancy->unit);
        // A unit key the data lacks is printed as it stands, so the sentence still names
        // something. Both branches are existing strings, so the reference binds to one of them
        // without a copy and holds as long as data and f do.
        const std::string& name = unit != data.units.end() ? unit->second.name : f.necromancy->unit;
        out.emplace_back("Necromancy",
                         fmt::format("{} of enemies that fall within {{area}}{} m {{bone_rise}}rise as a {} for "
                                     "{{time}}{} s.",
                                     blocks::percent(f.necromancy->chance), whole(f.necromancy->radius_m), name,
                                     whole(f.necromancy->duration_s)));
    }
    if (f.repair)
        out.emplace_back("Repair", fmt::format("Units mend damaged {{tower}}buildings, {} {{hp}}health per "
                                               "{{time}}second each, up to {} at once; work pauses {} s after a hit.",
                                               whole(f.repair->hp_per_second), f.repair->max_repairers,
                                               whole(f.repair->pause_after_hit_s)));
    if (f.forest)
        out.emplace_back("Forest walk",
                         fmt::format("Crosses the {{living_wood}}woods at {} {{speed}}speed and hides there unless an "
                                     "enemy comes within {{area}}{} m; attacking reveals them for {{time}}{} s.",
                                     blocks::percent(f.forest->speed), whole(f.forest->detect_radius_m),
                                     whole(f.forest->reveal_after_attack_s)));
    // Tested on the finished line rather than on the fields, so the rules for what counts as
    // neutral stay in flavour_line alone.
    if (std::string line = flavour_line(f.flavour); !line.empty()) out.emplace_back("Every unit", std::move(line));
    return out;
}

std::vector<Trait> trait_lines(const data::model::GameData& data, std::string_view key) {
    const auto it = data.factions.find(std::string(key));
    return it != data.factions.end() ? traits_of(data, it->second) : std::vector<Trait>{};
}

void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const std::string& key) {
    const data::model::GameData* data = ink.data();
    // Both early returns come before the first spawn, so the parent never receives half a page.
    if (!data) return;
    const auto found = data->factions.find(key);
    if (found == data->factions.end()) return;
    const auto& faction = found->second;
    const std::string_view icon = book::faction_icon(key);
    const hud::icon::Paint paint{ui::Color::srgb(1.0f, 0.88f, 0.48f), ui::Color::srgb(0.72f, 0.5f, 0.16f),
                                 std::nullopt, 0.0f};

    // 1. Playable or wild.
    const bool playable = book::faction_rank(*data, key) < book::unranked;
    // Playable means a rank below book::unranked. Any other faction in the data gets the wild
    // subtitle, whatever its key.
    blocks::title_block(commands, parent, ink, ink.with(icon, paint), faction.name,
                        {playable ? "A playable faction with its own island on the carousel"
                                  : "The wild lands: camps, dens and neutral beasts"});

    // 2. Traits.
    const auto traits = traits_of(*data, faction);
    if (!traits.empty()) {
        blocks::section(commands, parent, ink, "Traits");
        for (const auto& [title, text] : traits) blocks::marked_line(commands, parent, ink, icon, title, text);
    }

    // 3. Damage against other factions, and from them.
    std::vector<std::string> rivals;
    const auto& table = data->counters.factions;
    // The table is read as attacker, then defender. With table["a"]["b"] = 1.25, the page of a
    // takes the value from its own row here as damage dealt to b, and the page of b meets it in
    // the next loop as damage taken from a.
    if (const auto own = table.find(key); own != table.end())
        for (const auto& [defender, m] : own->second)
            rivals.push_back(fmt::format("Deals x{} {{attack}}damage to {} units.", units::factor(m),
                                         book::faction_name(*data, defender)));
    // Rows are keyed by attacker, so finding who hits this faction means searching each of them
    // for key. A faction listed against itself gets a line from both passes.
    for (const auto& [attacker, against] : table)
        if (const auto m = against.find(key); m != against.end())
            rivals.push_back(fmt::format("Takes x{} {{attack}}damage from {} units.", units::factor(m->second),
                                         book::faction_name(*data, attacker)));
    if (!rivals.empty()) {
        blocks::section(commands, parent, ink, "Rivals");
        for (const std::string& line : rivals) blocks::rich_block(commands, parent, ink, line, 16, blocks::ink_colour());
    }

    // 4. Its heroes.
    bool any_hero = false;
    // A pass of its own, just to learn whether there is a hero at all, so that the heading and its
    // row are not spawned for nothing.
    for (const auto& [hero_key, hero] : data->heroes) any_hero = any_hero || hero.faction == key;
    if (any_hero) {
        blocks::section(commands, parent, ink, "Heroes");
        const engine::Entity row = blocks::wrap_row(commands, parent);
        for (const auto& [hero_key, hero] : data->heroes)
            if (hero.faction == key) blocks::link(commands, row, ink, book::EntryId::Hero(hero_key), hero.starter, hero.name);
    }

    // 5. Its carousel units, level by level.
    const sim::world::World& world = *ink.game->world;
    // Gathered in full before anything is spawned, so the heading appears only if some level has a
    // unit. Keys keep the island order, and a unit on two islands of this faction in one level is
    // listed twice.
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> levels;
    for (const auto& [number, level] : data->levels) {
        std::vector<std::string> kinds;
        // Units the world has no definition for are dropped in this loop. The links below depend
        // on that when they read the name through unit_def without a null check.
        for (const auto& island : level.islands)
            if (island.faction == key)
                for (const std::string& u : island.units)
                    if (world.unit_def(u)) kinds.push_back(u);
        // Levels left without units are skipped: with units at 1 and 3 only, the page goes
        // straight from the caption of level 1 to that of level 3.
        if (!kinds.empty()) levels.emplace_back(number, std::move(kinds));
    }
    // Leaves the whole function, so a section added after this one would be missing for factions
    // without carousel units.
    if (levels.empty()) return;
    blocks::section(commands, parent, ink, "Units on the carousel");
    for (const auto& [number, kinds] : levels) {
        parts::Piece caption = parts::caps(fmt::format("Level {}", hud::widgets::roman(number)), 13,
                                           blocks::muted_colour(), *ink.fonts);
        caption.pickable = ui::Pickable::ignore;
        caption.spawn(commands).set_parent(parent);
        const engine::Entity row = blocks::wrap_row(commands, parent);
        for (const std::string& u : kinds)
            blocks::link(commands, row, ink, book::EntryId::Unit(u), hud::icon::class_icon(*ink.game, u),
                         world.unit_def(u)->name);
    }
}

}  // namespace client::screens::almanac::factions
