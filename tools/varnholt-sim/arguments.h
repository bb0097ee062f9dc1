// Checks on the numbers given on the command line. CLI11 alone reads "-1"
// into an unsigned seed as 2^64 - 1, saturates a seed past 2^64 and takes
// "nan" or "-5" as match minutes; these validators refuse such text, so the
// command ends with the usage and exit code 2 instead of playing something
// other than what was asked.
#pragma once

#include <cstdint>

#include <CLI/CLI.hpp>

// Digits only (no sign, no spaces), and at most `max`.
CLI::Validator whole_number(std::uint64_t max);

// A finite number of match minutes, not below 0.
CLI::Validator match_minutes();

// The worker threads a batch may use: the machine's hardware threads (at
// least one, also when the machine does not say).
unsigned hardware_threads();
