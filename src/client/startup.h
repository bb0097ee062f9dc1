// Start-up up to the window: parse the command line, find the data folder,
// load the game, find and read the profile, fill the launch options, the
// render look and the art root. What it
// resolves is one value, which the assembly (assembly.h) puts into the
// application and the window and renderer read their settings from.
//
//   auto started = client::start(arguments, client::process_env(), client::executable_path());
//   if (!started) { write started.error().out / .err; return started.error().status; }
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/args.h"
#include "client/art/root.h"
#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/profile/profile.h"
#include "client/render/look.h"
#include "client/render/tune.h"
#include "core/result.h"

namespace client {

inline constexpr int exit_failed = 1;

struct Startup {
    CommandLine command_line;  // for the inputs that are not launch options
    std::filesystem::path data_dir;  // as resolved
    config::Game game;
    std::optional<std::filesystem::path> profile_dir;  // none: nothing is read or saved
    profile::Profile profile;
    config::Launch launch;
    render::RenderLook look;  // --look (1 when absent), --quality else the profile's
    render::Tuning tuning;    // from --look-tune; none when absent or unreadable (logged)
    art::ArtRoot art;         // --assets else the default root, canonical when it can be
};

// How start-up ends early: help (0), a load failure (1, "error: ..."), a
// malformed command line (2).
using StartupExit = ArgsExit;

// The running program's own path, from /proc/self/exe; none when unknown.
std::optional<std::filesystem::path> executable_path();

// The data folder: `given` when it exists (relative to the working folder);
// else unchanged when absolute; else beside the executable when that
// exists; else unchanged, for the loader to report.
std::filesystem::path resolve_data_dir(const std::filesystem::path& given,
                                       const std::optional<std::filesystem::path>& executable);

core::Result<Startup, StartupExit> start(const std::vector<std::string>& arguments, const Env& env,
                                         const std::optional<std::filesystem::path>& executable);

// One line per resolved input: the data folder, the fingerprint, the profile
// folder (or "none") and the local flag.
std::string describe(const Startup& s);

}  // namespace client
