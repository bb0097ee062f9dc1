/*
 * Keeps the running account of a match from two feeds. Events passed to note drive the counts of
 * units, kills, structures and purchases, while observe derives gold flow, levels and timeline
 * samples from frames. Both may set the battle start, and whichever comes first wins. The
 * remaining functions only read the totals.
 */
#include "client/ledger/ledger.h"

#include <algorithm>
#include <cstdio>
#include <variant>

namespace client::ledger {

namespace {

using E = sim::event::Event;

// Seats count from 0 but are shown from 1, so seat 0 reads "player 1".
std::string seat_name(const std::optional<Seat>& s) {
    return s ? "player " + std::to_string(static_cast<unsigned>(*s) + 1) : std::string("neutral");
}

}  // namespace

void Ledger::note(Tick tick, const sim::event::Event& event) {
    const auto& v = event.value;
    if (std::holds_alternative<E::BattleStarted>(v)) {
        if (!started) started = tick;
    } else if (const auto* e = std::get_if<E::UnitSpawned>(&v)) {
        if (e->seat == seat) ++spawned[e->kind];
    } else if (const auto* e = std::get_if<E::UnitDied>(&v)) {
        const std::optional<Seat> killer = e->killer ? e->killer->seat : std::nullopt;
        // The owner is tested before the killer, so an own unit killed by its own seat counts as a
        // loss and never as a kill or bounty. Deaths between other seats are not counted.
        if (e->owner.seat == seat) {
            ++lost;
            ++losses[killer];
        } else if (killer == seat) {
            ++kills[e->owner.seat];
            bounty += e->bounty;
        }
    } else if (const auto* e = std::get_if<E::StructureDestroyed>(&v)) {
        const std::optional<Seat> killer = e->by ? e->by->seat : std::nullopt;
        if (e->seat == seat) {
            ++structures_lost;
        } else if (killer == seat) {
            ++razed[e->seat];
        }
    } else if (const auto* e = std::get_if<E::PlayerEliminated>(&v)) {
        // try_emplace keeps the first tick if the same seat is reported again.
        eliminated.try_emplace(e->seat, tick);
    } else if (std::holds_alternative<E::MatchFinished>(v)) {
        if (!finished) finished = tick;
    } else if (const auto* e = std::get_if<E::LevelReached>(&v)) {
        levels[e->seat].emplace_back(e->level, tick);
    } else if (const auto* e = std::get_if<E::CardChosen>(&v)) {
        cards[e->seat].push_back(e->power);
    } else if (const auto* e = std::get_if<E::PowerCast>(&v)) {
        if (e->seat == seat) ++casts;
    } else if (const auto* e = std::get_if<E::UpgradeBought>(&v)) {
        if (e->seat == seat) bought.push_back({e->line, tick, e->tier, e->shop});
    } else if (const auto* e = std::get_if<E::BossSlain>(&v)) {
        ++bosses[e->seat];
    } else if (const auto* e = std::get_if<E::CampCleared>(&v)) {
        if (e->seat == seat) {
            ++camps;
            camp_gold += e->gold;
        }
    } else if (const auto* e = std::get_if<E::Spoils>(&v)) {
        if (e->seat == seat) spoils += e->gold;
    }
}

void Ledger::observe(const protocol::frame::Frame& frame) {
    const Tick t = frame.tick;
    // The observed flag is needed because last_tick starts at 0: without it a first frame at tick
    // 0 would be dropped. Skipping older frames also keeps a gold change from being booked twice.
    if (observed && t <= last_tick) return;
    observed = true;
    last_tick = t;
    // Stands in for the start event when none has been booked by the time a battle frame is shown.
    if (!started && std::holds_alternative<sim::state::Phase::Battle>(frame.phase.value)) started = t;

    const float g = frame.own.gold;
    // Only the net change between two observed frames is visible: gaining 30 and spending 50 in
    // between books 20 as spent. The first frame just sets the baseline, so starting gold is not
    // counted as earned.
    if (last_gold) {
        const float d = g - *last_gold;
        if (d > 0)
            earned += d;
        else
            spent += -d;
    }
    last_gold = g;
    xp = frame.own.xp;

    level_now.clear();
    for (const auto& p : frame.players) level_now[p.seat] = p.level;
    // Written after the loop so that the own frame data wins over the player list's entry for this
    // seat.
    level_now[seat] = frame.own.level;

    if (!samples.empty()) {
        // At 20 ticks per second a sample needs 100 ticks since the last: 99 give 4.95 s and
        // return. A rate below 1, including the unset 0, is taken as 1 to avoid dividing by zero.
        // The return skips whatever follows, so per-frame bookkeeping has to stay above it.
        const Tick since = t > samples.back().tick ? t - samples.back().tick : 0;
        if (static_cast<double>(since) / std::max(tick_rate, 1.0) < sample_every_s) return;
    }
    std::uint32_t own = 0;
    for (const auto& [id, unit] : frame.units)
        if (unit.owner.seat == seat) ++own;
    samples.push_back({t, own, g, frame.own.level});
}

std::uint32_t Ledger::total_kills() const {
    std::uint32_t n = 0;
    for (const auto& [who, count] : kills) n += count;
    return n;
}

std::uint32_t Ledger::total_spawned() const {
    std::uint32_t n = 0;
    for (const auto& [kind, count] : spawned) n += count;
    return n;
}

// Elimination takes precedence over the match's end: started at 200, eliminated at 1400 and
// finished at 3000 gives 1200. Without a known start the end tick is returned as it is.
Tick Ledger::survived_ticks(Seat s) const {
    Tick end = last_tick;
    if (auto out = eliminated.find(s); out != eliminated.end())
        end = out->second;
    else if (finished)
        end = *finished;
    if (!started) return end;
    // Ticks are unsigned, so an end before the start would wrap to a huge number without this
    // test.
    return end > *started ? end - *started : 0;
}

std::string tally(const Ledger& l) {
    auto tick = [](const std::optional<Tick>& t) { return t ? std::to_string(*t) : std::string("none"); };
    std::string out;
    out += "seat " + std::to_string(static_cast<unsigned>(l.seat)) + ", battle started at tick " + tick(l.started) +
           ", finished at tick " + tick(l.finished) + ", last frame tick " + std::to_string(l.last_tick) + "\n";
    out += "units raised " + std::to_string(l.total_spawned()) + ", lost " + std::to_string(l.lost) + ", kills " +
           std::to_string(l.total_kills()) + ", structures razed ";
    std::uint32_t razed = 0;
    for (const auto& [s, n] : l.razed) razed += n;
    out += std::to_string(razed) + ", structures lost " + std::to_string(l.structures_lost) + "\n";
    char gold[160];
    std::snprintf(gold, sizeof gold, "gold earned %.0f, spent %.0f, from kills %.0f, camps %u (%u gold), spoils %u\n",
                  l.earned, l.spent, l.bounty, l.camps, l.camp_gold, l.spoils);
    out += gold;
    out += "upgrades " + std::to_string(l.bought.size()) + ", powers cast " + std::to_string(l.casts) + ", samples " +
           std::to_string(l.samples.size());
    // Adds one entry per victim's owner, such as "; killed 3 of player 2" for seat 1.
    for (const auto& [who, n] : l.kills) out += "; killed " + std::to_string(n) + " of " + seat_name(who);
    out += "\n";
    return out;
}

}  // namespace client::ledger
