// The command line of varnholt-sim read into plain options. Only cli.cpp
// sees the argument parser: it is heavy to compile, and every other file of
// the tool works on these structs.
//
//   const std::string known = heroes_for_help(argc, argv);
//   const Parsed parsed = read_command_line(argc, argv, known);
//   if (!parsed.options) return parsed.exit_code;   // help shown, or usage for bad arguments
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "balance_command.h"
#include "game_data_source.h"
#include "replay_command.h"

inline constexpr int exit_usage = 2;

// Ten match minutes: the armies meet and the first structures fall, in well
// under a minute of wall time. Deciding a bot match can take more than 30 match
// minutes and minutes of wall time; ask for that with --minutes.
inline constexpr float default_run_minutes = 10.0f;

struct RunArgs {
    DataSource source;
    std::uint64_t seed = 0;
    float minutes = default_run_minutes;
    std::vector<std::string> heroes;
};

enum class Command : std::uint8_t { run, balance, replay };

// The subcommand asked for and its options; only the chosen one's are read.
struct Options {
    Command command = Command::run;
    RunArgs run;
    BalanceArgs balance;
    ReplayArgs replay;
};

// The options, or nothing with the process exit status when the command
// line ends the program: 0 after printing the help asked for, exit_usage
// after "error: ", the reason and the usage on standard error for bad
// arguments. `known_heroes` is named in the help of --heroes when not empty.
struct Parsed {
    std::optional<Options> options;
    int exit_code = 0;
};
Parsed read_command_line(int argc, char** argv, const std::string& known_heroes);
