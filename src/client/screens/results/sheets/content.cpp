/*
 * Turns the ledger and the match facts into the words, numbers and order the sheets show, without
 * spawning anything. The functions return fresh values built from Ink, so sorting and cutting
 * never touch the shared ledger or line-up. Gaps in the data have fallbacks: a missing count reads
 * as 0, and a name missing from the world data falls back to its key.
 */
#include "client/screens/results/sheets/sheets.h"

#include <algorithm>

#include <fmt/format.h>

#include "client/hud/widgets/widgets.h"
#include "sim/world.h"

namespace client::screens::results::sheets {

namespace {

// Looks up without inserting, which the const ledger maps require; a seat with no entry has simply
// done nothing.
template <class Map, class Key>
std::uint32_t count_of(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? 0u : it->second;
}

std::string plain(std::uint32_t value) { return std::to_string(value); }

}  // namespace

// The first matching case wins, so the order matters: a winner is called that even if the ledger
// also lists an elimination, and a fallen local seat reads "Fell at" even if the player left
// afterwards.
ResultCell result_cell(const Ink& ink, std::uint8_t seat) {
    const auto& outcome = ink.info.outcome;
    if (outcome.decided && outcome.winner && *outcome.winner == seat) return {"Winner", accent_colour()};
    if (const auto it = ink.ledger.eliminated.find(seat); it != ink.ledger.eliminated.end())
        return {fmt::format("Fell at {}", ink.time(ink.since_start(it->second))), alarm_colour()};
    // The ledger's left flag is about the local player, so it must not be applied to other seats.
    if (seat == ink.info.seat && ink.ledger.left) return {"Left the match", muted_colour()};
    return {ink.ledger.finished ? "Standing at the end" : "Still fighting", text_colour()};
}

std::uint32_t shown_level(const Ink& ink, std::uint8_t seat) {
    // A seat without a recorded level, or with 0, is shown as level 1.
    return std::max(count_of(ink.ledger.level_now, seat), 1u);
}

std::vector<protocol::game::SeatInfo> rows(const Ink& ink) {
    std::vector<protocol::game::SeatInfo> out = ink.info.lineup;
    // Works on the copy; entries with equal seat numbers would keep their line-up order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.seat < b.seat; });
    return out;
}

ui::Color seat_colour(std::uint8_t seat, std::uint8_t local) {
    // The local seat is blue whatever its number, and blue is not among the colours below. Those
    // repeat every four seats: seat 5 gives 5 % 4 = 1 and is green like seat 1.
    if (seat == local) return ui::Color::srgb(0.18f, 0.45f, 0.95f);
    switch (seat % 4) {
        case 0: return ui::Color::srgb(0.86f, 0.20f, 0.20f);
        case 1: return ui::Color::srgb(0.25f, 0.70f, 0.30f);
        case 2: return ui::Color::srgb(0.60f, 0.30f, 0.80f);
        default: return ui::Color::srgb(0.95f, 0.55f, 0.15f);
    }
}

std::vector<Tile> army_tiles(const Ink& ink) {
    const auto& l = ink.ledger;
    std::uint32_t razed = 0;
    // Razed buildings are kept per seat, so the tile adds them up: 2 from one rival and 3 from
    // another show as 5.
    for (const auto& [seat, n] : l.razed) razed += n;
    return {
        {"housing", plain(l.total_spawned()), "Units raised"},
        {"skull", plain(l.lost), "Units lost"},
        {"attack", plain(l.total_kills()), "Enemies slain"},
        {"tower", plain(razed), "Buildings destroyed"},
        {"wonder", plain(l.structures_lost), "Buildings lost"},
        {"arcane", plain(l.casts), "Abilities cast"},
    };
}

std::vector<Tile> economy_tiles(const Ink& ink) {
    const auto& l = ink.ledger;
    return {
        {"gold", number(l.earned), "Gold earned"},
        {"gold", number(l.spent), "Gold spent"},
        {"attack", number(l.bounty), "Gold from kills"},
        {"weapons", plain(l.camp_gold), "Gold from camps"},
        {"level", number(l.xp), "XP gathered"},
        {"hero", level_name(count_of(l.level_now, ink.info.seat)), "Highest level"},
    };
}

std::vector<Line> rival_lines(const Ink& ink) {
    const auto& l = ink.ledger;
    std::vector<Line> out;
    for (const auto& entry : ink.info.lineup) {
        if (entry.seat == ink.info.seat) continue;
        // Kills and losses are keyed by an optional seat, razed by the bare number, hence the two
        // forms of the same key below.
        const std::optional<std::uint8_t> s = entry.seat;
        out.push_back({ink.seat_name(entry.seat),
                       fmt::format("slain {}, lost {}, buildings {}", count_of(l.kills, s), count_of(l.losses, s),
                                   count_of(l.razed, entry.seat))});
    }
    // The empty optional is the key for foes that belong to no seat. This line is added even when
    // both counts are 0.
    const std::optional<std::uint8_t> neutral;
    out.push_back({"Camps, guardians and bosses",
                   fmt::format("slain {}, lost {}", count_of(l.kills, neutral), count_of(l.losses, neutral))});
    return out;
}

std::vector<Line> upgrade_lines(const Ink& ink) {
    std::vector<Line> out;
    const auto& bought = ink.ledger.bought;
    // Walks from the back, so the latest entries come first and the oldest are dropped: of 12
    // purchases, the 12th down to the 4th are shown.
    for (auto it = bought.rbegin(); it != bought.rend() && out.size() < 9; ++it) {
        const bool workshop = it->shop == sim::state::Shop::Workshop;
        out.push_back({fmt::format("{} {}  -  {}", upgrade_name(ink, it->shop, it->line), hud::widgets::roman(it->tier),
                                   workshop ? "Workshop" : "Armory"),
                       ink.time(ink.since_start(it->tick))});
    }
    return out;
}

// The two gold lines repeat figures from economy_tiles, so their source and format should stay the
// same in both places.
std::vector<Line> income_lines(const Ink& ink) {
    const auto& l = ink.ledger;
    return {
        {"Camps cleared", plain(l.camps)},
        {"Spoils from fallen rivals", plain(l.spoils)},
        {"Gold from kills", number(l.bounty)},
        {"Gold from camps", plain(l.camp_gold)},
    };
}

std::vector<std::pair<std::string, std::uint32_t>> spawned_order(const Ink& ink) {
    std::vector<std::pair<std::string, std::uint32_t>> out(ink.ledger.spawned.begin(), ink.ledger.spawned.end());
    // The map is in name order already, so a stable sort by count keeps
    // names ascending among equal counts.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Cutting after the sort drops the smallest counts: of 12 kinds, the last two go.
    if (out.size() > 10) out.resize(10);
    return out;
}

std::string kind_name(const Ink& ink, const std::string& kind) {
    if (ink.game.world)
        if (const auto* def = ink.game.world->unit_def(kind)) return def->name;
    return kind;
}

std::string upgrade_name(const Ink& ink, sim::state::Shop shop, const std::string& line) {
    if (ink.game.world) {
        const auto& upgrades = ink.game.world->data().upgrades;
        // Any shop other than Workshop is looked up as armory, matching the label that
        // upgrade_lines writes.
        const auto& lines = shop == sim::state::Shop::Workshop ? upgrades.workshop : upgrades.armory;
        if (const auto it = lines.find(line); it != lines.end()) return it->second.name;
    }
    // Without a data entry the key itself is made readable: "iron_blades" becomes "iron blades".
    std::string out = line;
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

}  // namespace client::screens::results::sheets
