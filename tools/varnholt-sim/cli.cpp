/*
 * Declares the three subcommands, binds their options to the fields of one Options value and
 * parses argv into it. Validators check the text of each number before CLI11 converts it, so a bad
 * one ends as a usage error like any other bad argument. The outcome is either the options with
 * the chosen command set, or no options and an exit status.
 */
#include "cli.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include <CLI/CLI.hpp>

#include "arguments.h"
#include "core/numtext.h"

namespace {

// Checks on the numbers given on the command line. CLI11 alone reads "-1"
// into an unsigned seed as 2^64 - 1, saturates a seed past 2^64 and takes
// "nan" or "-5" as match minutes; these validators refuse such text, so the
// command ends with the usage and exit code 2 instead of playing something
// other than what was asked.

// Digits only (no sign, no spaces), and at most `max`.
CLI::Validator whole_number(std::uint64_t max) {
    // Kept as a copy in the lambda, since the validator is used during parsing, long after this
    // function has returned.
    const std::string bound = std::to_string(max);
    return CLI::Validator(
        [max, bound](std::string& text) -> std::string {
            // CLI11 takes an empty string from a validator as acceptance and any other as the
            // reason for refusal.
            const std::string wanted = "must be a whole number from 0 to " + bound + ", is " + text;
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return wanted;
            // A number past 64 bits, such as 18446744073709551616, is refused through the error
            // code. One that fits but exceeds a smaller limit, as the thread count has, is refused
            // by the comparison with max.
            std::uint64_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc{} || end != text.data() + text.size() || v > max) return wanted;
            return {};
        },
        "0 to " + bound);
}

// A finite number of match minutes, not below 0.
CLI::Validator match_minutes() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string wanted = "must be a finite number of minutes, 0 or more, is " + text;
            // from_chars itself accepts "nan" and "inf", hence the finite test. "5x" parses as 5
            // but stops before the end of the text and is refused, and "1e99" is out of range for
            // a float.
            float v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) || v < 0.0f) return wanted;
            return {};
        },
        "MINUTES >= 0");
}

// --data and --override (repeatable, later files win).
void add_data_options(CLI::App& sub, DataSource& source) {
    // The options write straight into the struct passed in, so it must stay in place until parsing
    // is over. The values it already holds become the defaults shown in the help.
    sub.add_option("--data", source.data, "game-data folder")->capture_default_str();
    // Each --override takes exactly one file, and TakeAll gathers the repeats in the order given,
    // which is what lets later files win.
    sub.add_option("--override", source.overrides, "override file; may be repeated, later files win")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void add_run_options(CLI::App& sub, RunArgs& args, const std::string& known_heroes) {
    add_data_options(sub, args.source);
    sub.add_option("--seed", args.seed, "match seed")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--minutes", args.minutes, "match minutes to play at most")
        ->check(match_minutes())
        ->capture_default_str();
    // One argument is split at its commas: "a,b,c" fills seats 0, 1 and 2. The names are not
    // checked here, and the hint in the help appears only when there are known heroes.
    sub.add_option("--heroes", args.heroes,
                   "one hero per seat, seat 0 first, comma-separated" +
                       (known_heroes.empty() ? std::string{} : " (heroes: " + known_heroes + ")"))
        ->delimiter(',')
        ->allow_extra_args(false);
}

void add_balance_options(CLI::App& sub, BalanceArgs& args) {
    add_data_options(sub, args.source);
    // A number above the machine's threads is accepted here and lowered later by balance_command.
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
    // The checkpoint has no option of its own; printing the field keeps the help in step with the
    // value the batch is run with.
    std::string footer = "The leader forecast asks whether the seat leading (level, then experience) at minute ";
    core::numtext::append_plain_f32(footer, args.checkpoint);
    footer += " goes on to win.";
    sub.footer(footer);
}

void add_replay_options(CLI::App& sub, ReplayArgs& args) {
    add_data_options(sub, args.source);
    sub.add_option("--seed", args.seed, "match seed")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--minutes", args.minutes, "match minutes to play at most")
        ->check(match_minutes())
        ->capture_default_str();
    sub.add_option("--every", args.every, "ticks between frames (0 counts as 1)")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    // The only required option of the three subcommands; replay without it ends with the usage.
    sub.add_option("--out", args.out, "replay file to write (JSON)")->required();
}

}  // namespace

Parsed read_command_line(int argc, char** argv, const std::string& known_heroes) {
    CLI::App app{"Headless bot matches", "varnholt-sim"};
    app.require_subcommand(1);
    // The options registered below hold references into this value, so it may be moved only after
    // parsing, as the final return does.
    Options options;
    CLI::App* run = app.add_subcommand("run", "play one match with a bot in every seat and print its report");
    add_run_options(*run, options.run, known_heroes);
    CLI::App* balance = app.add_subcommand("balance", "play a batch of bot matches and print the balance figures");
    add_balance_options(*balance, options.balance);
    CLI::App* replay = app.add_subcommand("replay", "record one bot match to a replay file (JSON)");
    add_replay_options(*replay, options.replay);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help requests are ParseErrors too, so these handlers must come first; app.exit prints
        // the help and gives status 0.
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::CallForAllHelp& e) {
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\n\n" << app.help();
        return {std::nullopt, exit_usage};
    } catch (const std::exception& e) {
        return {std::nullopt, fail(e.what())};
    }
    // Exactly one subcommand is required, so when neither balance nor replay was parsed it must
    // have been run.
    if (balance->parsed()) options.command = Command::balance;
    else if (replay->parsed()) options.command = Command::replay;
    else options.command = Command::run;
    return {std::move(options), 0};
}
