// The almanac's book: one entry per hero, unit kind, power and faction of
// the game data, built once and never changed, in book order (faction
// rank, then tier, then name). The shelves pick one kind each; a shelf's
// list is narrowed by an exact faction filter and by search words, each of
// which must occur, lower-cased, inside the entry's search text.
//
//   const book::Book b = book::Book::build(game);
//   for (const book::Entry* e : b.shelf(book::Shelf::Units, "orcs", "arch light")) show(*e);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/config/game.h"
#include "data/model/game_data.h"

namespace client::screens::almanac::book {

using data::model::progression::Path;

enum class Shelf : std::uint8_t { Heroes, Units, Abilities, Factions };
inline constexpr Shelf shelves[] = {Shelf::Heroes, Shelf::Units, Shelf::Abilities, Shelf::Factions};

std::string_view label(Shelf shelf);
// The shelf's atlas icon.
std::string_view icon(Shelf shelf);

// What one entry is: its kind (numbered as the shelves) and the key its
// record has in the game data.
struct EntryId {
    enum class Kind : std::uint8_t { Hero, Unit, Power, Faction };
    Kind kind = Kind::Hero;
    std::string key;
    friend bool operator==(const EntryId&, const EntryId&) = default;

    static EntryId Hero(std::string key) { return {Kind::Hero, std::move(key)}; }
    static EntryId Unit(std::string key) { return {Kind::Unit, std::move(key)}; }
    static EntryId Power(std::string key) { return {Kind::Power, std::move(key)}; }
    static EntryId Faction(std::string key) { return {Kind::Faction, std::move(key)}; }

    Shelf shelf() const { return static_cast<Shelf>(kind); }
};

struct Entry {
    EntryId id;
    std::string title;
    std::string subtitle;
    // Heroes and powers: a power key (its icon and paint); units and
    // factions: an atlas icon name.
    std::string icon;
    std::string group;
    std::string search_text;
    std::int32_t rank = 0;
    std::int32_t tier = 0;
    std::string sort_name;
    // None only for powers no hero grants.
    std::optional<std::string> faction;
    // The search text lower-cased once, for the search.
    std::string folded;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Who grants a power: a hero's first gift (no card, level 1, no path) or
// one of its cards.
struct Source {
    std::string hero;
    std::optional<std::string> card;
    std::uint32_t level = 1;
    std::optional<Path> path;
    friend bool operator==(const Source&, const Source&) = default;
};

struct Book {
    std::vector<Entry> entries;
    friend bool operator==(const Book&, const Book&) = default;

    // Every entry of the game's data in book order; empty without data.
    static Book build(const config::Game& game);

    const Entry* find(const EntryId& id) const;
    std::optional<EntryId> first(Shelf shelf) const;
    // The shelf's entries that pass the filter and every search word.
    std::vector<const Entry*> shelf(Shelf shelf, const std::optional<std::string>& filter,
                                    std::string_view search) const;
};

// The search's words: split at white space, each lower-cased in full.
std::vector<std::string> search_words(std::string_view search);

// "Wild and neutral" for "wild"; else the faction's name; else the key.
std::string faction_name(const data::model::GameData& data, std::string_view key);
// The place of the faction's island on level 1's carousel; 90 without one.
std::int32_t faction_rank(const data::model::GameData& data, std::string_view key);
inline constexpr std::int32_t unranked = 90;
std::string_view faction_icon(std::string_view key);
// "wild" for a neutral kind, else its faction.
std::string unit_faction(const data::model::unit::UnitDef& def);
// The first level, from the lowest, whose carousel lists the unit.
std::optional<std::uint32_t> carousel_level(const data::model::GameData& data, std::string_view unit);
// The group heading of a unit row.
std::string unit_group(const data::model::GameData& data, std::string_view faction, std::optional<std::uint32_t> level,
                       const data::model::unit::UnitDef& def);
// The first hero in key order that grants the power, its first gift before
// its cards.
std::optional<Source> power_source(const data::model::GameData& data, std::string_view power);

// "Light path" or "Dark path".
std::string_view path_caption(Path path);

}  // namespace client::screens::almanac::book
