/*
 * Supplies the words, colours and numbers of the results screen. The outcome is worked out from
 * the match facts and the ledger, and title, subtitle, colour and title size all follow from it.
 * The Ink methods read the same two sources to turn seats, heroes and ticks into text, with a
 * fallback wherever an entry is absent.
 */
#include "client/screens/results/ink.h"

#include <cmath>

#include <fmt/format.h>

#include "client/hud/widgets/widgets.h"
#include "client/view/names.h"
#include "core/num.h"

namespace client::screens::results {

ui::Color text_colour() { return ui::Color::srgb(0.94f, 0.90f, 0.82f); }
ui::Color muted_colour() { return ui::Color::srgb(0.63f, 0.61f, 0.55f); }
ui::Color accent_colour() { return ui::Color::srgb(0.95f, 0.83f, 0.52f); }
ui::Color alarm_colour() { return ui::Color::srgb(0.85f, 0.27f, 0.22f); }
ui::Color teal_colour() { return ui::Color::srgb(0.04f, 0.78f, 0.73f); }

Outcome outcome_of(const net::MatchInfo& info, const ledger::Ledger& ledger) {
    // A decided match goes first: no winner gives MatchOver, winner 3 gives seat 3 Victory and the
    // others Defeat. Without a decision, an eliminated seat has lost and any other has left.
    if (info.outcome.decided) {
        if (!info.outcome.winner) return Outcome::MatchOver;
        return *info.outcome.winner == info.seat ? Outcome::Victory : Outcome::Defeat;
    }
    return ledger.eliminated.contains(info.seat) ? Outcome::Defeat : Outcome::Left;
}

std::string_view title(Outcome o) {
    switch (o) {
        case Outcome::Victory: return "Victory";
        case Outcome::Defeat: return "Defeat";
        case Outcome::MatchOver: return "Match over";
        case Outcome::Left: return "You left the match";
    }
    return "";
}

std::string_view subtitle(Outcome o) {
    switch (o) {
        case Outcome::Victory: return "Your wonder still stands.";
        case Outcome::Defeat: return "Your wonder has fallen.";
        case Outcome::MatchOver: return "The match has ended.";
        case Outcome::Left: return "Stats run until you left.";
    }
    return "";
}

ui::Color colour(Outcome o) {
    switch (o) {
        case Outcome::Victory: return accent_colour();
        case Outcome::Defeat: return alarm_colour();
        case Outcome::MatchOver: return text_colour();
        case Outcome::Left: return muted_colour();
    }
    return text_colour();
}

// Long titles get the smaller size to fit: "Match over" has 10 characters and gets 58, "You left
// the match" has 18 and gets 40.
float title_size(Outcome o) { return title(o).size() < 13 ? 58.0f : 40.0f; }

std::string number(float value) { return hud::widgets::thousands(value); }

std::string level_name(std::uint32_t level) {
    // Roman numerals have no zero, so level 0 is shown as level I.
    return "Level " + hud::widgets::roman(level == 0 ? 1 : level);
}

std::optional<protocol::game::SeatInfo> Ink::seat(std::uint8_t s) const { return net::find_seat(info.lineup, s); }

std::string Ink::seat_name(std::uint8_t s) const {
    if (const auto entry = seat(s)) return view::shown_name(entry->name);
    // Seats count from 0 and players from 1, so an unlisted seat 0 reads "Player 1".
    return fmt::format("Player {}", static_cast<unsigned>(s) + 1);
}

std::string Ink::hero_name(const std::optional<std::string>& hero) const {
    // An absent choice, an unloaded world and an unknown hero key all end in "No hero".
    if (hero && game.world) {
        const auto& heroes = game.world->data().heroes;
        if (const auto it = heroes.find(*hero); it != heroes.end()) return it->second.name;
    }
    return "No hero";
}

std::string Ink::time(std::uint64_t ticks) const {
    const double rate = ledger.tick_rate >= 1.0 ? ledger.tick_rate : 1.0;  // NaN too
    const double seconds = static_cast<double>(ticks) / rate;
    const std::uint64_t whole = core::num::sat_cast<std::uint64_t>(std::isnan(seconds) || seconds < 0 ? 0.0 : seconds);
    // At 30 ticks a second, 3750 ticks are 125 seconds, shown as "02:05". Minutes do not roll over
    // into hours: 6000 seconds read "100:00".
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

std::uint64_t Ink::since_start(std::uint64_t tick) const {
    if (!ledger.started) return tick;
    // The values are unsigned, so a tick before the start gives 0 instead of wrapping round to a
    // huge number.
    return tick > *ledger.started ? tick - *ledger.started : 0;
}

std::uint64_t Ink::battle_ticks() const {
    if (!ledger.started) return 0;
    // A match without a finish is measured up to the last tick the ledger has seen.
    const std::uint64_t end = ledger.finished.value_or(ledger.last_tick);
    return end > *ledger.started ? end - *ledger.started : 0;
}

}  // namespace client::screens::results
