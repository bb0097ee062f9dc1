// The command-line options this build accepts but cannot carry out yet:
// each one given is named in one warning at start-up, so that a run that
// asked for a screenshot folder or a benchmark file and gets neither says
// why. An option leaves the table when the work that builds it lands.
//
//   for (const auto& name : client::unbuilt_options(cl)) logging::warn(...);
//   client::warn_unbuilt(cl);  // the same, as start-up does it
#pragma once

#include <string>
#include <vector>

#include "client/args.h"

namespace client {

// The options of the table that the command line gives, in the help's order.
std::vector<std::string> unbuilt_options(const CommandLine& cl);

// One warning per such option: "--bench is not available in this build".
void warn_unbuilt(const CommandLine& cl);

}  // namespace client
