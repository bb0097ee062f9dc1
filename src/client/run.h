// The windowed client after the windowless start-up: the graphics backend,
// the window, the renderer and the asset server, the assembly with the
// plugins that exist, the frame log, and the run.
//
//   auto started = client::start(arguments, client::process_env(), client::executable_path());
//   return client::run(std::move(*started));   // exit status
#pragma once

#include "client/assembly.h"
#include "client/startup.h"

namespace client {

// The client's plugins that exist, in their slots (see plugin_slots).
Assembly windowed_parts();

// Opens the window before the renderer starts, since the renderer ends the
// process outright when it finds no display. Returns the exit status: 1
// with "error: ..." on standard error when the backend setting is wrong or
// the window cannot be opened, else the run's.
int run(Startup startup);

}  // namespace client
