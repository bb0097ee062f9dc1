/*
 * Turns the game data into one sorted list of almanac entries and answers lookups, filters and
 * searches over it. Book::build makes the entries with one builder per kind, folds their search
 * texts and then sorts; find, first and shelf only scan the finished list, so their results follow
 * its order. The builders lean on the free functions further down for faction names, ranks, levels
 * and the heroes behind powers.
 */
#include "client/screens/almanac/book/book.h"

#include <algorithm>

#include <fmt/format.h>

#include "client/hud/icon/class_icon.h"
#include "client/hud/widgets/widgets.h"
#include "sim/world.h"
#include "ui/text/case.h"

namespace client::screens::almanac::book {

namespace {

using data::model::GameData;
using data::model::unit::UnitDef;

// Works on a copy, so the stored role keeps its underscores: "heavy_archer" reads "heavy archer".
// A unit without a role is called "unit".
std::string role_text(const GameData& data, const UnitDef& def) {
    const std::string* role = data.counters.role(def);
    std::string out = role ? *role : std::string("unit");
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

// The debug text of an optional path, which orders first gifts and
// unassigned powers before dark ones, and dark before light.
std::string_view path_debug(const std::optional<Source>& source) {
    // These texts are sort keys, so changing them reorders the powers: "None" comes before
    // "Some(", and "Dark" before "Light".
    if (!source || !source->path) return "None";
    return *source->path == Path::Light ? "Some(Light)" : "Some(Dark)";
}

// Matches ASCII white space without consulting the locale; bytes of multi-byte UTF-8 characters
// never match and stay inside their word.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

Entry hero_entry(const GameData& data, const std::string& key, const data::model::progression::Hero& h) {
    Entry e;
    e.id = EntryId::Hero(key);
    e.title = h.name;
    e.subtitle = h.title;
    e.icon = h.starter;
    e.group = faction_name(data, h.faction);
    std::string cards;
    for (const auto& card : h.cards) {
        const auto power = data.powers.find(card.power);
        const std::string_view power_name = power != data.powers.end() ? std::string_view(power->second.name) : "";
        if (!cards.empty()) cards += ' ';
        cards += card.name;
        cards += ' ';
        cards += power_name;
    }
    e.search_text = fmt::format("{} {} {} {}", h.name, h.title, e.group, cards);
    e.rank = faction_rank(data, h.faction);
    e.tier = 0;
    e.sort_name = h.name;
    e.faction = h.faction;
    return e;
}

Entry unit_entry(const config::Game& game, const GameData& data, const std::string& key, const UnitDef& d) {
    const std::string fk = unit_faction(d);
    const std::optional<std::uint32_t> level = carousel_level(data, key);
    const std::string role = role_text(data, d);
    Entry e;
    e.id = EntryId::Unit(key);
    e.title = d.name;
    e.subtitle = level ? fmt::format("Level {}  -  {}", hud::widgets::roman(*level), role) : role;
    e.group = unit_group(data, fk, level, d);
    e.search_text = fmt::format("{} {} {} {}", d.name, faction_name(data, fk), role, key);
    e.icon = std::string(hud::icon::class_icon(game, key));
    e.rank = faction_rank(data, fk);
    // Units on no carousel get 9, which puts them after levels 1 to 8 of the same faction.
    e.tier = level ? static_cast<std::int32_t>(*level) : 9;
    e.sort_name = d.name;
    e.faction = fk;
    return e;
}

Entry power_entry(const GameData& data, const std::string& key, const data::model::progression::Power& p) {
    const std::optional<Source> source = power_source(data, key);
    // Without a source this is end(), so a hero found below implies a source; the branch relies on
    // that when it reads source unchecked.
    const auto hero = source ? data.heroes.find(source->hero) : data.heroes.end();
    Entry e;
    if (hero != data.heroes.end()) {
        const auto& h = hero->second;
        e.subtitle = source->path ? fmt::format("Level {}  -  {}", hud::widgets::roman(source->level),
                                                path_caption(*source->path))
                                  : fmt::format("{}'s first gift", h.name);
        e.group = h.name;
        e.faction = h.faction;
        e.rank = faction_rank(data, h.faction);
        e.tier = static_cast<std::int32_t>(source->level);
    } else {
        e.subtitle = "Not given to any hero yet";
        e.group = "Unassigned";
        e.rank = unranked;
        e.tier = 9;
    }
    e.id = EntryId::Power(key);
    e.title = p.name;
    e.icon = key;
    e.search_text = fmt::format("{} {} {}", e.title, e.group, e.subtitle);
    // The path outweighs the name: at equal rank and tier, a dark "Zeal" becomes "Some(Dark)Zeal"
    // and sorts before a light "Aid", "Some(Light)Aid".
    e.sort_name = fmt::format("{}{}", path_debug(source), p.name);
    return e;
}

Entry faction_entry(const GameData& data, const std::string& key, const data::model::progression::Faction& f) {
    Entry e;
    e.id = EntryId::Faction(key);
    e.title = f.name;
    e.rank = faction_rank(data, key);
    // Needs the rank set above: below unranked means the faction has an island on level 1.
    e.subtitle = e.rank < unranked ? "Playable faction" : "Camps and wild lands";
    e.icon = std::string(faction_icon(key));
    e.group = "Factions";
    e.search_text = fmt::format("{} {}", f.name, f.culture);
    e.tier = 0;
    e.sort_name = f.name;
    e.faction = key;
    return e;
}

}  // namespace

std::string_view label(Shelf shelf) {
    switch (shelf) {
        case Shelf::Heroes: return "Heroes";
        case Shelf::Units: return "Units";
        case Shelf::Abilities: return "Abilities";
        case Shelf::Factions: return "Factions";
    }
    return "";
}

std::string_view icon(Shelf shelf) {
    switch (shelf) {
        case Shelf::Heroes: return "hero";
        case Shelf::Units: return "infantry";
        case Shelf::Abilities: return "arcane";
        case Shelf::Factions: return "wonder";
    }
    return "";
}

std::string_view path_caption(Path path) { return path == Path::Light ? "Light path" : "Dark path"; }

Book Book::build(const config::Game& game) {
    Book book;
    if (!game.world) return book;
    const GameData& data = game.world->data();
    book.entries.reserve(data.heroes.size() + data.units.size() + data.powers.size() + data.factions.size());
    for (const auto& [key, h] : data.heroes) book.entries.push_back(hero_entry(data, key, h));
    for (const auto& [key, d] : data.units) book.entries.push_back(unit_entry(game, data, key, d));
    for (const auto& [key, p] : data.powers) book.entries.push_back(power_entry(data, key, p));
    for (const auto& [key, f] : data.factions) book.entries.push_back(faction_entry(data, key, f));
    // Runs after the builders, once search_text is complete. shelf() searches only this folded
    // text, so an entry left without it would match no word.
    for (Entry& e : book.entries) e.folded = ui::text::to_lower(e.search_text);
    // Kinds are mixed in this order and separated only when a shelf is read. Entries equal in
    // rank, tier and name keep the order they were added in.
    std::stable_sort(book.entries.begin(), book.entries.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.tier != b.tier) return a.tier < b.tier;
        // Bytes compared unsigned, a prefix first.
        return a.sort_name < b.sort_name;
    });
    return book;
}

// The pointer leads into entries, so it holds only while the book lives and its vector is
// unchanged; the same goes for the pointers from shelf(). An unknown id gives null.
const Entry* Book::find(const EntryId& id) const {
    for (const Entry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

std::optional<EntryId> Book::first(Shelf s) const {
    for (const Entry& e : entries)
        if (e.id.shelf() == s) return e.id;
    return std::nullopt;
}

// For " Arch  light " it skips one blank, takes "arch" from 1 to 5, skips two and takes "light".
// After the last blank i equals j, so no empty word is added.
std::vector<std::string> search_words(std::string_view search) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < search.size()) {
        while (i < search.size() && blank(search[i])) ++i;
        std::size_t j = i;
        while (j < search.size() && !blank(search[j])) ++j;
        if (j > i) words.push_back(ui::text::to_lower(search.substr(i, j - i)));
        i = j;
    }
    return words;
}

std::vector<const Entry*> Book::shelf(Shelf s, const std::optional<std::string>& filter,
                                      std::string_view search) const {
    const std::vector<std::string> words = search_words(search);
    std::vector<const Entry*> out;
    for (const Entry& e : entries) {
        if (e.id.shelf() != s) continue;
        // An entry without a faction fails any set filter, so powers no hero grants show only
        // under no filter.
        if (filter && (!e.faction || *e.faction != *filter)) continue;
        // Words may match in any order and inside longer words. With no words this stays true, so
        // a blank search keeps the whole filtered shelf.
        bool all = true;
        for (const std::string& w : words)
            if (e.folded.find(w) == std::string::npos) {
                all = false;
                break;
            }
        if (all) out.push_back(&e);
    }
    return out;
}

std::string faction_name(const GameData& data, std::string_view key) {
    if (key == "wild") return "Wild and neutral";
    const auto it = data.factions.find(std::string(key));
    return it != data.factions.end() ? it->second.name : std::string(key);
}

// The rank is the index in the island list, so the first island gives 0; a faction with several
// islands counts by its earliest.
std::int32_t faction_rank(const GameData& data, std::string_view key) {
    const auto level = data.levels.find(1);
    if (level == data.levels.end()) return unranked;
    const auto& islands = level->second.islands;
    for (std::size_t i = 0; i < islands.size(); ++i)
        if (islands[i].faction == key) return static_cast<std::int32_t>(i);
    return unranked;
}

std::string_view faction_icon(std::string_view key) {
    if (key == "orcs") return "pit_rage";
    if (key == "elves") return "living_wood";
    if (key == "undead") return "skull";
    if (key == "dwarves") return "mountains_heart";
    if (key == "barbarians") return "skull_trophies";
    if (key == "western_kingdoms") return "royal_guard";
    return "wonder";
}

std::string unit_faction(const UnitDef& def) { return def.neutral ? std::string("wild") : def.faction; }

// A unit listed on several levels gets only the first one the loop meets. No level sends the unit
// to tier 9 in unit_entry.
std::optional<std::uint32_t> carousel_level(const GameData& data, std::string_view unit) {
    for (const auto& [number, level] : data.levels)
        for (const auto& island : level.islands)
            for (const std::string& u : island.units)
                if (u == unit) return number;
    return std::nullopt;
}

// The order of the checks matters: a summoned unit on a carousel is filed under its level, and a
// summoned wild one off the carousel under "Raised and summoned", not the bare faction name.
std::string unit_group(const GameData& data, std::string_view faction, std::optional<std::uint32_t> level,
                       const UnitDef& def) {
    const std::string f = faction_name(data, faction);
    if (level) return fmt::format("{}  -  Level {}", f, hud::widgets::roman(*level));
    if (def.summoned) return fmt::format("{}  -  Raised and summoned", f);
    if (faction == "wild") return f;
    return fmt::format("{}  -  Not on the carousel", f);
}

// Each hero's starter and cards are tried before the next hero, so an earlier hero's card wins
// over a later hero's starter.
std::optional<Source> power_source(const GameData& data, std::string_view power) {
    for (const auto& [key, hero] : data.heroes) {
        if (hero.starter == power) return Source{key, std::nullopt, 1, std::nullopt};
        if (const auto* card = hero.card(power)) return Source{key, card->name, card->level, card->path};
    }
    return std::nullopt;
}

}  // namespace client::screens::almanac::book
