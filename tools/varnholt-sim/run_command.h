// The run subcommand: one match with a computer player in every seat, and
// its report.
//
//   varnholt-sim run [--data DIR] [--override FILE]... [--seed N] [--minutes M] [--heroes A,B,C,D]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "game_data_source.h"

// Ten match minutes: the armies meet and the first structures fall, in well
// under a minute of wall time. Deciding a bot match can take more than 30 match
// minutes and minutes of wall time; ask for that with --minutes.
inline constexpr float default_minutes = 10.0f;

struct RunArgs {
    DataSource source;
    std::uint64_t seed = 0;
    float minutes = default_minutes;
    std::vector<std::string> heroes;
};

// Registers --data, --override, --seed, --minutes and --heroes (naming
// `known_heroes` in its help when there are any) on the subcommand.
void add_run_options(CLI::App& sub, RunArgs& args, const std::string& known_heroes);

// Plays the match and prints the seed, the line-up and the report; the
// process exit status.
int run_command(const RunArgs& args);

// The heroes --help names: those of the data folder on the command line,
// or of the default one; empty unless help was asked for.
std::string heroes_for_help(int argc, char** argv);
