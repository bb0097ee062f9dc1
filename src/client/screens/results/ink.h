// What every part of the results screen reads, and how it writes seats,
// heroes, numbers and match times. The screen is built once, on entering
// Results, from the match facts and the ledger as they stand then.
//
//   const Ink ink{chisels, fonts, game, info, ledger};
//   ink.time(ledger.survived_ticks(seat));   // "12:05"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/config/game.h"
#include "client/ledger/ledger.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "ui/decoration.h"

namespace client::screens::results {

// The screen's five colours.
ui::Color text_colour();
ui::Color muted_colour();
ui::Color accent_colour();
ui::Color alarm_colour();
ui::Color teal_colour();

// The match's end for the local player.
enum class Outcome : std::uint8_t { Victory, Defeat, MatchOver, Left };

// A result without a winner is "Match over"; a winner is a victory for the
// local seat and a defeat for the rest; without a result the player left,
// unless the local seat had already been eliminated.
Outcome outcome_of(const net::MatchInfo& info, const ledger::Ledger& ledger);
std::string_view title(Outcome o);
std::string_view subtitle(Outcome o);
ui::Color colour(Outcome o);
// 58 px, or 40 px for a title of 13 characters or more.
float title_size(Outcome o);

// Grouped by thousands: the nearest whole number, negative as 0.
std::string number(float value);
// "Level" and the Roman numeral; level 0 reads as level 1.
std::string level_name(std::uint32_t level);

struct Ink {
    const theme::chisel::Chisels& chisels;
    const Fonts& fonts;
    const config::Game& game;
    const net::MatchInfo& info;
    const ledger::Ledger& ledger;

    std::optional<protocol::game::SeatInfo> seat(std::uint8_t s) const;
    // The entry's name (as names are shown), else "Player {}" with s + 1.
    std::string seat_name(std::uint8_t s) const;
    // The data's name of the hero, else "No hero".
    std::string hero_name(const std::optional<std::string>& hero) const;
    // Ticks as match time: minutes and seconds, two digits at least each,
    // no hour field; a tick rate below 1 counts as 1.
    std::string time(std::uint64_t ticks) const;
    // A moment's ticks from the battle start (0 before it); the tick itself
    // when no start was recorded.
    std::uint64_t since_start(std::uint64_t tick) const;
    // From the start (when recorded) to the end event, else to the newest
    // frame seen.
    std::uint64_t battle_ticks() const;
};

}  // namespace client::screens::results
