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
#include <iostream>

#include <CLI/CLI.hpp>

#include "balance_command.h"
#include "game_data_source.h"
#include "replay_command.h"
#include "run_command.h"

namespace {

constexpr int exit_usage = 2;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Headless bot matches", "varnholt-sim"};
    app.require_subcommand(1);
    RunArgs args;
    int code = 0;
    CLI::App* sub = app.add_subcommand("run", "play one match with a bot in every seat and print its report");
    add_run_options(*sub, args, heroes_for_help(argc, argv));
    sub->callback([&code, &args] { code = run_command(args); });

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
