// The replay subcommand: one bot match recorded and stored as a JSON file
// that a viewer can show afterwards.
//
//   varnholt-sim replay [--data DIR] [--override FILE]... [--seed N] [--minutes M] [--every T] --out FILE
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_data_source.h"

struct ReplayArgs {
    DataSource source;
    std::uint64_t seed = 0;
    float minutes = 10;
    // One frame per match second at the default 20 ticks a second: smooth
    // enough to follow marches and fights between frames, and a ten-minute
    // match stays a few megabytes. A viewer wanting more asks for less.
    std::uint64_t every = 20;
    std::string out;
};

// Plays and records the match and writes the file. 0 on success; 1 when the
// data does not load, the match cannot be set up or the file cannot be
// written, after printing "error: " and the reason to standard error.
int replay_command(const ReplayArgs& args);
