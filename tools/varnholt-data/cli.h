// The command line of varnholt-data read into plain options. Only cli.cpp
// sees the argument parser, which is heavy to compile; main.cpp names the
// commands and runs the one chosen.
#pragma once

#include <span>
#include <string>
#include <vector>

inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

// The data set a command works on, as given on the command line.
struct DataArgs {
    std::string dir;
    std::vector<std::string> overrides;
};

struct Command {
    const char* name;
    const char* help;
    int (*run)(const DataArgs&);
};

// The chosen command and its data set, or no command with the process exit
// status when the command line ends the program: 0 after the help asked
// for, exit_usage after "error: ", the reason and the usage on standard
// error for bad arguments.
struct Parsed {
    const Command* command = nullptr;
    DataArgs args;
    int exit_code = 0;
};
// Each command takes the folder and its --override files.
Parsed read_command_line(int argc, char** argv, std::span<const Command> commands);
