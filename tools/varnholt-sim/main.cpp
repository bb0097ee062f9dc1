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
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "data/load.h"
#include "sim/play/balance.h"
#include "sim/play/runner.h"

namespace {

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
    const std::string known = heroes_for_help(argc, argv);
    Parsed parsed = read_command_line(argc, argv, known);
    if (!parsed.options) return parsed.exit_code;
    const Options& options = *parsed.options;
    try {
        switch (options.command) {
            case Command::run: return run(options.run);
            case Command::balance: return balance_command(options.balance);
            case Command::replay: return replay_command(options.replay);
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return exit_failed;
}
