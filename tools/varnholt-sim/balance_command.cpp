/*
 * Plays a batch of matches over a range of seeds and prints what came of them. The command loads
 * the data, clamps the seed range and thread count, runs the batch and has it summarized; the text
 * functions then only format that summary and its samples. The report goes to standard output,
 * while progress goes to standard error, so redirected output holds the report alone.
 */
#include "balance_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <utility>

#include "arguments.h"
#include "core/numtext.h"
#include "sim/play/balance.h"

namespace {

// A median or forecast without a value prints "none", which keeps it apart from a real 0.
void append_optional(std::string& out, const std::optional<float>& v) {
    if (v) {
        core::numtext::append_plain_f32(out, *v);
    } else {
        out += "none";
    }
}

// Scaling by 1000 before rounding and dividing by 10 after it leaves one decimal: 14 of 64 gives
// 218.75, rounded to 219, so 21.9%. A whole of 0 gives 0 instead of a division by zero.
std::string percent(std::uint64_t part, std::uint64_t whole) {
    std::string out;
    core::numtext::append_plain_f32(
        out, whole == 0 ? 0.0f : std::round(1000.0f * static_cast<float>(part) / static_cast<float>(whole)) / 10.0f);
    return out + '%';
}

// Two significant digits, so that small p values stay readable.
std::string p_text(double p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", p);
    return buf;
}

// "14 of 64 (21.9%), p 0.45": wins against an even share of the seats.
std::string wins_text(const sim::play::balance::Wins& w, double even) {
    return std::to_string(w.wins) + " of " + std::to_string(w.games) + " (" + percent(w.wins, w.games) + "), p " +
           p_text(sim::play::balance::binomial_p(w.wins, w.games, even));
}

// What judges the content: the wins per seat and per hero against an even
// share, the seeds left unfinished, and what the armies are made of.
std::string fairness_text(const sim::play::balance::Summary& summary) {
    std::string out;
    // The even share is one over the number of seats, 0.25 with four, and serves the hero lines as
    // well. The lower bound of 1 keeps the division defined when there are no seats.
    const double even = 1.0 / static_cast<double>(std::max<std::size_t>(summary.seat_wins.size(), 1));
    for (std::size_t i = 0; i < summary.seat_wins.size(); ++i)
        out += "seat " + std::to_string(i) + " wins: " + wins_text(summary.seat_wins[i], even) + '\n';
    for (const auto& [hero, wins] : summary.hero_wins) out += "hero " + hero + " wins: " + wins_text(wins, even) + '\n';
    out += "unfinished seeds:";
    if (summary.unfinished.empty()) out += " none";
    for (std::size_t i = 0; i < summary.unfinished.size(); ++i)
        out += (i == 0 ? " " : ", ") + std::to_string(summary.unfinished[i]);
    out += '\n';
    for (const auto& [hero, army] : summary.hero_armies) {
        // Shares are taken within one hero's army: counts of 30 and 10 print as 75% and 25%,
        // however large the other heroes' armies are.
        std::uint64_t total = 0;
        for (const auto& [faction, count] : army) total += count;
        std::vector<std::pair<std::uint64_t, std::string>> by_size;
        for (const auto& [faction, count] : army) by_size.emplace_back(count, faction);
        // Only the counts are compared, and the sort is stable, so factions with equal counts keep
        // the order they have in the summary and the output stays repeatable.
        std::stable_sort(by_size.begin(), by_size.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        out += "hero " + hero + " army:";
        for (std::size_t i = 0; i < by_size.size(); ++i)
            out += (i == 0 ? " " : ", ") + (by_size[i].second.empty() ? std::string{"none"} : by_size[i].second) + ' ' +
                   percent(by_size[i].first, total);
        out += '\n';
    }
    // The five kinds raised most, most first.
    std::uint64_t units = 0;
    // The total counts every kind, including those past the fifth, so the printed percentages need
    // not add up to 100.
    std::vector<std::pair<std::uint64_t, std::string>> kinds;
    for (const auto& [kind, count] : summary.kinds) {
        units += count;
        kinds.emplace_back(count, kind);
    }
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out += "units raised: " + std::to_string(units);
    for (std::size_t i = 0; i < kinds.size() && i < 5; ++i)
        out += (i == 0 ? ", the most " : ", ") + kinds[i].second + ' ' + percent(kinds[i].first, units);
    out += "\ntop level after minute ";
    core::numtext::append_plain_f32(out, sim::play::balance::late_minutes);
    out += ": " + percent(summary.late_top, summary.late) + " of " + std::to_string(summary.late) + '\n';
    return out;
}

// The summary, one fact per line, then one line per match.
std::string batch_text(const sim::play::balance::Summary& summary, const std::vector<sim::play::balance::Sample>& samples) {
    std::string out;
    out += "samples: " + std::to_string(summary.samples) + '\n';
    out += "finished: " + std::to_string(summary.finished) + '\n';
    out += "median minutes: ";
    append_optional(out, summary.median_minutes);
    out += "\nmedian first fall: ";
    append_optional(out, summary.median_first_fall);
    out += "\nleader wins: ";
    append_optional(out, summary.forecast);
    out += "\nlong share: ";
    core::numtext::append_plain_f32(out, summary.long_share);
    out += "\nxp shares: ";
    // Without this the line would end after its label when there are no shares.
    if (summary.xp_shares.empty()) out += "none";
    for (std::size_t i = 0; i < summary.xp_shares.size(); ++i) {
        if (i > 0) out += ", ";
        core::numtext::append_plain_f32(out, summary.xp_shares[i]);
    }
    out += "\nspread: ";
    core::numtext::append_plain_f32(out, summary.spread);
    out += '\n';
    for (const sim::play::balance::Sample& s : samples) {
        out += "seed " + std::to_string(s.seed) + ": ";
        core::numtext::append_plain_f32(out, s.minutes);
        out += " minutes, ";
        // Tested before the winner, because an unfinished match must not be reported as one that
        // ended with no winner.
        if (!s.finished) {
            out += "unfinished";
        } else if (s.winner) {
            out += "winner seat " + std::to_string(*s.winner);
        } else {
            out += "no winner";
        }
        out += '\n';
    }
    return out;
}

}  // namespace

int balance_command(const BalanceArgs& args) {
    const auto data = load_game_data(args.source);
    if (!data) return exit_failed;
    // The seeds from --first on, as many as fit below the largest seed.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - args.first;
    // The end is exclusive, and the count is cut to the room left so that the sum cannot wrap
    // around. With a first seed 3 below the largest and a count of 8, room is 3 and end is the
    // largest seed itself.
    const std::uint64_t end = args.first + std::min(args.count, room);

    bool shown = false;
    // The carriage return rewrites one line in place and the flush makes it appear at once, as no
    // newline follows. The flag records that such a line is open.
    const auto progress = [&shown](std::size_t done, std::size_t total) {
        std::cerr << "\rplayed " << done << " of " << total << " matches" << std::flush;
        shown = true;
    };
    // A thread per match past the machine's threads only costs memory.
    const unsigned threads = std::min(args.threads, hardware_threads());
    // A thread count of 0 passes through the minimum unchanged and reaches the batch as 0.
    auto batch = sim::play::balance::run(*data, args.first, end, args.minutes, args.checkpoint, threads,
                                   progress);
    // Closes the progress line before the error or the report, so neither is written onto the end
    // of it.
    if (shown) std::cerr << '\n';
    if (!batch) return fail(batch.error().message());
    const sim::play::balance::Summary summary = sim::play::balance::summarize(*batch);
    std::cout << batch_text(summary, *batch) << fairness_text(summary);
    return 0;
}
