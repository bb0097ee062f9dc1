// varnholt-sim balance: a batch of bot-only matches of the current game data
// and the numbers a designer judges balance by.
//
//   varnholt-sim balance [--data DIR] [--override FILE]... [--threads N] [--first S] [--count C] [--minutes M]
//
// plays the matches of seeds S to S + C - 1 on N threads (seat i of seed s
// plays hero (s + i) mod H), shows how many are done on standard error, and
// prints the summary and a line per match on standard output, then the wins
// per seat and per hero with their binomial p against an even share, the
// seeds left unfinished and what the armies were made of. Data that does
// not load, or a batch that fails, prints "error: " and the reason to
// standard error and exits with 1.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "game_data_source.h"

// The seat leading at this minute is the one the summary forecasts to win:
// by then the opening is over and the first levels are taken.
inline constexpr float balance_checkpoint_minutes = 15.0f;

struct BalanceArgs {
    DataSource source;
    unsigned threads = std::thread::hardware_concurrency();  // 0 when unknown: then one
    std::uint64_t first = 0;
    std::uint64_t count = 8;
    float minutes = 60.0f;
    float checkpoint = balance_checkpoint_minutes;
};

// Runs the batch and prints it; the process exit status.
int balance_command(const BalanceArgs& args);
