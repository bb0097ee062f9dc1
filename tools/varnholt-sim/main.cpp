// Headless play for designers and server operators:
//
//   varnholt-sim run [--data DIR] [--override FILE]... [--seed N] [--minutes M] [--heroes A,B,C,D]
//   varnholt-sim balance [--data DIR] [--override FILE]... [--threads N] [--first S] [--count C] [--minutes M]
//   varnholt-sim replay [--data DIR] [--override FILE]... [--seed N] [--minutes M] [--every T] --out FILE
//
// `run` plays one match with a computer player in every seat and prints the
// seed and each seat's hero and faction, then its report: a line per seat, the eliminations, the ticks and minutes played and
// the winner. Without --heroes, seat i plays the hero at position
// (seed + i) mod H of the data's heroes in name order, so that successive
// seeds rotate the line-up. `balance` plays a batch of such matches on
// several threads and prints the numbers a designer judges balance by;
// `replay` records one match to a file that a viewer can play back.
//
// Data that does not load, or a line-up the match refuses, prints "error: "
// and the reason to standard error and exits with 1; bad arguments print the
// usage and exit with 2.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "arguments.h"
#include "balance_command.h"
#include "data/load.h"
#include "game_data_source.h"
#include "replay_command.h"
#include "sim/play/balance.h"
#include "sim/play/runner.h"

namespace {

constexpr int exit_usage = 2;

// Ten match minutes: the armies meet and the first structures fall, in well
// under a minute of wall time. Deciding a bot match can take more than 30 match
// minutes and minutes of wall time; ask for that with --minutes.
constexpr float default_minutes = 10.0f;

struct RunArgs {
    DataSource source;
    std::uint64_t seed = 0;
    float minutes = default_minutes;
    std::vector<std::string> heroes;
};

// The data's hero keys in name order, comma-separated.
std::string hero_list(const data::model::GameData& data) {
    std::string out;
    for (const auto& [key, hero] : data.heroes) out += (out.empty() ? "" : ", ") + key;
    return out.empty() ? "none" : out;
}

// What the report is of: the seed, then each seat's hero and faction.
std::string heading(const data::model::GameData& data, const sim::game_match::Setup& setup) {
    std::string out = "seed: " + std::to_string(setup.seed) + '\n';
    for (std::size_t i = 0; i < setup.heroes.size(); ++i) {
        const auto hero = data.heroes.find(setup.heroes[i]);
        out += "seat " + std::to_string(i) + " hero: " + setup.heroes[i];
        if (hero != data.heroes.end()) {
            const auto faction = data.factions.find(hero->second.faction);
            out += " (" + hero->second.name + "), faction " + hero->second.faction;
            if (faction != data.factions.end()) out += " (" + faction->second.name + ")";
        }
        out += '\n';
    }
    return out;
}

int run(const RunArgs& args) {
    auto data = load_game_data(args.source);
    if (!data) return exit_failed;
    for (const std::string& hero : args.heroes)
        if (!data->heroes.contains(hero)) return fail("unknown hero " + hero + "; the heroes are " + hero_list(*data));
    sim::game_match::Setup setup{args.heroes.empty() ? sim::play::balance::line_up(*data, args.seed) : args.heroes,
                                 args.seed};
    const std::string head = heading(*data, setup);
    auto report = sim::play::runner::play(*std::move(data), std::move(setup), args.minutes);
    if (!report) return fail(report.error().message());
    std::cout << head << sim::play::runner::text(*report);
    return 0;
}

// The heroes --help names: those of the data folder on the command line,
// or of the default one. Only asked for help, so that a match never waits
// for a second load; a folder that does not load names none.
std::string heroes_for_help(int argc, char** argv) {
    DataSource source;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") help = true;
        if (arg == "--data" && i + 1 < argc) source.data = argv[i + 1];
        if (arg.rfind("--data=", 0) == 0) source.data = arg.substr(7);
    }
    if (!help) return {};
    std::vector<std::filesystem::path> none;
    auto loaded = data::load::load(source.data, none);
    return loaded ? hero_list(loaded->data) : std::string{};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Headless bot matches", "varnholt-sim"};
    app.require_subcommand(1);
    RunArgs args;
    int code = 0;
    CLI::App* sub = app.add_subcommand("run", "play one match with a bot in every seat and print its report");
    add_data_options(*sub, args.source);
    sub->add_option("--seed", args.seed, "match seed")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub->add_option("--minutes", args.minutes, "match minutes to play at most")
        ->check(match_minutes())
        ->capture_default_str();
    const std::string known = heroes_for_help(argc, argv);
    sub->add_option("--heroes", args.heroes,
                    "one hero per seat, seat 0 first, comma-separated" +
                        (known.empty() ? std::string{} : " (heroes: " + known + ")"))
        ->delimiter(',')
        ->allow_extra_args(false);
    sub->callback([&code, &args] { code = run(args); });

    BalanceArgs batch;
    CLI::App* balance = app.add_subcommand("balance", "play a batch of bot matches and print the balance figures");
    add_balance_options(*balance, batch);
    balance->callback([&code, &batch] { code = balance_command(batch); });

    ReplayArgs record;
    CLI::App* replay = app.add_subcommand("replay", "record one bot match to a replay file (JSON)");
    add_replay_options(*replay, record);
    replay->callback([&code, &record] { code = replay_command(record); });
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "error: " << e.what() << "\n\n" << app.help();
        return exit_usage;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return code;
}
