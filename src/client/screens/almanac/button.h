// What the almanac keeps between frames and menu visits, and the marks on
// its nodes. Shown is the one value through which anyone steers the page:
// setting it shows that shelf, filter and entry at the next frame, whether
// or not the page is visible.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "client/screens/almanac/book/book.h"

namespace client::screens::almanac {

struct Shown {
    std::optional<book::EntryId> entry;
    std::optional<std::string> faction;  // none: every faction
    book::Shelf shelf = book::Shelf::Heroes;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// The search text, at most 32 bytes.
struct Search {
    std::string text;
    friend bool operator==(const Search&, const Search&) = default;
};
inline constexpr std::size_t search_limit = 32;

// The action of an almanac button: rows and links open an entry, tabs show
// a shelf, chips set the faction filter (none: "All").
struct AlmanacButton {
    struct Open {
        book::EntryId id;
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Shelf {
        book::Shelf shelf;
        friend bool operator==(const Shelf&, const Shelf&) = default;
    };
    struct Faction {
        std::optional<std::string> key;
        friend bool operator==(const Faction&, const Faction&) = default;
    };
    std::variant<Open, Shelf, Faction> value;
    friend bool operator==(const AlmanacButton&, const AlmanacButton&) = default;
};

// On each shelf tab and each filter chip, for their highlight.
struct ShelfTab {
    book::Shelf shelf;
    friend bool operator==(const ShelfTab&, const ShelfTab&) = default;
};
struct FactionChip {
    std::optional<std::string> key;
    friend bool operator==(const FactionChip&, const FactionChip&) = default;
};
// The search box's text, the chips' row, the list area and the entry area.
struct SearchText {};
struct FilterRow {};
struct ListRoot {};
struct EntryRoot {};

}  // namespace client::screens::almanac
