// The client's own tally of one match, kept from what this client actually
// receives: the match events of its game link and the frames it plays back.
// The results screen draws every sheet from it. Rivals' armies and gold stay
// hidden by the fog of war, so only the own seat is counted in full; other
// seats only through the events every seat is sent.
//
//   ledger.note(tick, event);   // every GameEvent, in arrival order
//   ledger.observe(frame);      // the shown frame, at most once per frame
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/frame.h"
#include "sim/event.h"
#include "sim/state/shop.h"

namespace client::ledger {

using Tick = std::uint64_t;
using Seat = std::uint8_t;

// One upgrade the own seat bought.
struct Bought {
    std::string line;  // the upgrade line's name in the game data
    Tick tick = 0;
    std::uint32_t tier = 0;
    sim::state::Shop shop = sim::state::Shop::Armory;
    bool operator==(const Bought&) const = default;
};

// One point of the timeline chart.
struct Sample {
    Tick tick = 0;
    std::uint32_t units = 0;  // own units in the frame
    float gold = 0;
    std::uint32_t level = 0;
    bool operator==(const Sample&) const = default;
};

// The timeline keeps a sample at most this often, in match seconds.
inline constexpr double sample_every_s = 5.0;

struct Ledger {
    std::optional<Tick> started;   // the battle began
    std::optional<Tick> finished;  // the match's end event
    std::vector<Bought> bought;
    std::vector<Sample> samples;
    std::optional<float> last_gold;
    double tick_rate = 0;
    Tick last_tick = 0;
    std::map<std::string, std::uint32_t> spawned;        // own units by kind
    std::map<std::optional<Seat>, std::uint32_t> kills;  // by the victim's owner; none: neutral
    std::map<std::optional<Seat>, std::uint32_t> losses;  // by the killer's owner; none: neutral or no killer
    std::map<Seat, std::uint32_t> razed;                  // structures destroyed, by their seat
    std::map<Seat, std::vector<std::pair<std::uint32_t, Tick>>> levels;  // (level, tick) per seat
    std::map<Seat, std::vector<std::string>> cards;
    std::map<Seat, Tick> eliminated;
    std::map<Seat, std::uint32_t> bosses;
    std::map<Seat, std::uint32_t> level_now;
    std::uint32_t lost = 0;
    float bounty = 0;
    std::uint32_t camps = 0;
    std::uint32_t camp_gold = 0;
    std::uint32_t spoils = 0;
    float earned = 0;
    float spent = 0;
    std::uint32_t structures_lost = 0;
    std::uint32_t casts = 0;
    float xp = 0;
    bool observed = false;
    Seat seat = 0;
    // The player left the match from the pause menu; set by that menu and
    // read by the results.
    bool left = false;

    // Books one match event that arrived with the tick.
    void note(Tick tick, const sim::event::Event& event);
    // Books what the shown frame says; a frame not newer than the last one
    // is not booked again.
    void observe(const protocol::frame::Frame& frame);

    std::uint32_t total_kills() const;
    std::uint32_t total_spawned() const;
    // How long the seat lasted: its elimination, else the end, else the last
    // frame; counted from the battle start when known (never below 0).
    Tick survived_ticks(Seat seat) const;

    bool operator==(const Ledger&) const = default;
};

// A few lines for a person: the battle's start and end, units, kills,
// losses, gold and the last sample.
std::string tally(const Ledger& ledger);

}  // namespace client::ledger
