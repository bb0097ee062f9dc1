#include "balance_command.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <utility>

#include "arguments.h"
#include "core/numtext.h"
#include "sim/play/balance.h"

namespace {

void append_optional(std::string& out, const std::optional<float>& v) {
    if (v) {
        core::numtext::append_plain_f32(out, *v);
    } else {
        out += "none";
    }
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

void add_balance_options(CLI::App& sub, BalanceArgs& args) {
    add_data_options(sub, args.source);
    sub.add_option("--threads", args.threads,
                   "matches played at once, at most the machine's " + std::to_string(hardware_threads()) +
                       " hardware threads (0 plays one at a time)")
        ->check(whole_number(std::numeric_limits<unsigned>::max()))
        ->capture_default_str();
    sub.add_option("--first", args.first, "seed of the first match")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--count", args.count, "number of matches, one per seed from --first on")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--minutes", args.minutes, "match minutes to play at most")
        ->check(match_minutes())
        ->capture_default_str();
    std::string footer = "The leader forecast asks whether the seat leading (level, then experience) at minute ";
    core::numtext::append_plain_f32(footer, args.checkpoint);
    footer += " goes on to win.";
    sub.footer(footer);
}

int balance_command(const BalanceArgs& args) {
    const auto data = load_game_data(args.source);
    if (!data) return exit_failed;
    // The seeds from --first on, as many as fit below the largest seed.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - args.first;
    const std::uint64_t end = args.first + std::min(args.count, room);

    bool shown = false;
    const auto progress = [&shown](std::size_t done, std::size_t total) {
        std::cerr << "\rplayed " << done << " of " << total << " matches" << std::flush;
        shown = true;
    };
    // A thread per match past the machine's threads only costs memory.
    const unsigned threads = std::min(args.threads, hardware_threads());
    auto batch = sim::play::balance::run(*data, args.first, end, args.minutes, args.checkpoint, threads,
                                   progress);
    if (shown) std::cerr << '\n';
    if (!batch) return fail(batch.error().message());
    std::cout << batch_text(sim::play::balance::summarize(*batch), *batch);
    return 0;
}
