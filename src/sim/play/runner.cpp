/*
 * Runs a match from set-up to report with a bot in every seat. Each pass of the loop in
 * play_observed collects orders from all brains, advances the match once, tallies the deaths and
 * eliminations, and then calls the observer. Levels, xp and gold are read from the final state
 * after the loop, and text prints the finished report.
 */
#include "sim/play/runner.h"

#include <variant>

#include "core/numtext.h"
#include "sim/bot/brain.h"
#include "sim/bot/think.h"

namespace sim::play::runner {

namespace {

// The pointer leads into the match's own state, so it must not be kept across an advance. Null
// means the match is in some other phase.
const state::Phase::Finished* finished_phase(const game_match::Match& match) {
    return std::get_if<state::Phase::Finished>(&match.state().phase.value);
}

}  // namespace

core::Result<Report, game_match::SetupError> play(data::model::GameData data, game_match::Setup setup,
                                                  float minutes) {
    return play_observed(std::move(data), std::move(setup), minutes,
                         [](const game_match::Match&, const std::vector<event::Event>&) {});
}

core::Result<Report, game_match::SetupError> play_observed(data::model::GameData data, game_match::Setup setup,
                                                           float minutes, const Observer& observer) {
    // Copied now because the set-up is moved into the match on the next line, while the brains
    // need the seed later.
    const std::uint64_t seed = setup.seed;
    auto created = game_match::Match::create(std::move(data), std::move(setup));
    if (!created) return core::unexpected(std::move(created).error());
    game_match::Match match = *std::move(created);

    // ceil(rate * max(minutes * 60, 0)), saturating; NaN plays nothing.
    const std::uint64_t limit = match.world().ticks(minutes * 60.0f);

    const std::size_t n = match.state().players.size();
    std::vector<bot::Brain> brains;
    Report report;
    brains.reserve(n);
    report.seats.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto seat = static_cast<std::uint8_t>(i);
        brains.push_back(bot::Brain::create(match.world(), seat, seed));
        // Tallies are added in seat order, so a seat's number is also its index; tally relies on
        // that.
        report.seats.push_back(SeatTally{.seat = seat});
    }

    std::vector<command::Commanded> commands;
    // The limit is tested before each tick, so a length of 0 plays none and the report shows the
    // starting state. Thirty minutes at 20 ticks a second allow 36000 ticks.
    while (match.state().tick < limit && finished_phase(match) == nullptr) {
        commands.clear();
        for (bot::Brain& brain : brains) {
            // The brain is moved into think and comes back changed inside the thought, so it has
            // to be stored again before the next tick. The match stands still during this loop:
            // every brain sees the same state, and orders queue up in seat order.
            bot::Thought thought = bot::think(match.world(), match.state(), std::move(brain));
            brain = std::move(thought.brain);
            commands.insert(commands.end(), thought.orders.begin(), thought.orders.end());
        }
        // Advancing consumes the old match. Putting the new one back at once means the elimination
        // ticks and the observer below see the state after the tick.
        auto [next, events] = std::move(match).advance(commands);
        match = std::move(next);
        tally(report.seats, events);
        for (const event::Event& e : events) {
            if (const auto* out = std::get_if<event::Event::PlayerEliminated>(&e.value)) {
                report.eliminations.push_back({out->seat, match.state().tick});
            }
        }
        observer(match, events);
    }

    const state::State& last = match.state();
    for (SeatTally& line : report.seats) {
        const state::PlayerState& player = last.players[line.seat];
        line.level = player.level;
        line.xp = player.xp;
        line.gold = player.gold;
    }
    report.ticks = last.tick;
    report.minutes = static_cast<float>(report.ticks) / static_cast<float>(match.world().tick_rate()) / 60.0f;
    if (const auto* done = finished_phase(match)) {
        report.finished = true;
        report.winner = done->winner;
    }
    return report;
}

void tally(std::vector<SeatTally>& seats, const std::vector<event::Event>& events) {
    // Gives null for owners that have no line in the tallies, which keeps the index below within
    // bounds.
    const auto counted = [&](const ids::Owner& owner) -> SeatTally* {
        if (!owner.seat || *owner.seat >= seats.size()) return nullptr;
        return &seats[*owner.seat];
    };
    for (const event::Event& e : events) {
        const auto* died = std::get_if<event::Event::UnitDied>(&e.value);
        if (died == nullptr) continue;
        if (SeatTally* victim = counted(died->owner)) ++victim->losses;
        // A death without a killer counts as a loss only. When a seat kills its own unit, that
        // seat gets both a loss and a kill.
        if (died->killer) {
            if (SeatTally* killer = counted(*died->killer)) ++killer->kills;
        }
    }
}

// Seats are printed from 0 here, whereas the replay's notes count players from 1.
std::string text(const Report& report) {
    std::string out;
    for (const SeatTally& line : report.seats) {
        out += "seat " + std::to_string(line.seat) + ": level " + std::to_string(line.level) + ", xp ";
        core::numtext::append_plain_f32(out, line.xp);
        out += ", gold ";
        core::numtext::append_plain_f32(out, line.gold);
        out += ", kills " + std::to_string(line.kills) + ", losses " + std::to_string(line.losses) + '\n';
    }
    if (report.eliminations.empty()) out += "eliminated: none\n";
    for (const Elimination& e : report.eliminations) {
        out += "eliminated: seat " + std::to_string(e.seat) + " at tick " + std::to_string(e.tick) + '\n';
    }
    out += "ticks: " + std::to_string(report.ticks) + '\n';
    out += "minutes: ";
    core::numtext::append_plain_f32(out, report.minutes);
    out += '\n';
    out += report.finished ? "finished: yes\n" : "finished: no\n";
    out += report.winner ? "winner: seat " + std::to_string(*report.winner) + '\n' : std::string("winner: none\n");
    return out;
}

}  // namespace sim::play::runner
