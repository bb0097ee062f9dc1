/*
 * Plays one match from parsed arguments and prepares the options and help text for it.
 * heroes_for_help reads the raw command line, because its result goes into the --heroes text that
 * add_run_options registers before parsing. run_command then works on the filled RunArgs, and
 * hero_list serves both the help and the unknown-hero error.
 */
#include "run_command.h"

#include <filesystem>
#include <iostream>
#include <limits>
#include <utility>

#include "arguments.h"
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
            // A faction key without an entry in the data is still printed, just without a name.
            if (faction != data.factions.end()) out += " (" + faction->second.name + ")";
        }
        out += '\n';
    }
    return out;
}

}  // namespace

int run_command(const RunArgs& args) {
    auto data = load_game_data(args.source);
    if (!data) return exit_failed;
    // With no heroes given this loop does nothing and line_up picks them from the seed.
    for (const std::string& hero : args.heroes)
        if (!data->heroes.contains(hero)) return fail("unknown hero " + hero + "; the heroes are " + hero_list(*data));
    sim::game_match::Setup setup{args.heroes.empty() ? sim::play::balance::line_up(*data, args.seed) : args.heroes,
                                 args.seed};
    // Built before play, which is handed data and setup by move; printed only once the match
    // succeeds, so a failure leaves standard output empty.
    const std::string head = heading(*data, setup);
    auto report = sim::play::runner::play(*std::move(data), std::move(setup), args.minutes);
    if (!report) return fail(report.error().message());
    std::cout << head << sim::play::runner::text(*report);
    return 0;
}

// Loads only when help is asked for, so that a match never waits for a
// second load; a folder that does not load names none.
std::string heroes_for_help(int argc, char** argv) {
    DataSource source;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") help = true;
        if (arg == "--data" && i + 1 < argc) source.data = argv[i + 1];
        // The prefix is seven characters long, so "--data=maps" yields "maps"; the last --data on
        // the line wins.
        if (arg.rfind("--data=", 0) == 0) source.data = arg.substr(7);
    }
    if (!help) return {};
    std::vector<std::filesystem::path> none;
    auto loaded = data::load::load(source.data, none);
    return loaded ? hero_list(loaded->data) : std::string{};
}

// The options keep references into args, so args must outlive the parsing; the defaults shown in
// help are its values at this call.
void add_run_options(CLI::App& sub, RunArgs& args, const std::string& known_heroes) {
    add_data_options(sub, args.source);
    sub.add_option("--seed", args.seed, "match seed")
        ->check(whole_number(std::numeric_limits<std::uint64_t>::max()))
        ->capture_default_str();
    sub.add_option("--minutes", args.minutes, "match minutes to play at most")
        ->check(match_minutes())
        ->capture_default_str();
    // "A,B,C,D" is one argument split at the commas into four entries; without extra arguments, a
    // following word is not taken as another hero.
    sub.add_option("--heroes", args.heroes,
                   "one hero per seat, seat 0 first, comma-separated" +
                       (known_heroes.empty() ? std::string{} : " (heroes: " + known_heroes + ")"))
        ->delimiter(',')
        ->allow_extra_args(false);
}
