// The client's command line: long options only (and "-h" for help), every
// option at most once except the four lists, two environment fallbacks.
//
//   auto parsed = client::Args().parse(arguments, client::process_env());
//   if (!parsed) { print parsed.error().out / .err; return parsed.error().status; }
//   const client::CommandLine& cl = *parsed;
//
// Every option is read into CommandLine; start-up copies the values into
// the launch options and its other inputs. The parser never looks at the
// file system: paths are kept as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/env.h"
#include "client/render/quality.h"
#include "core/result.h"

namespace client {

// The environment variables that stand in for --lobby and --data.
inline constexpr std::string_view lobby_env = "VARNHOLT_LOBBY";
inline constexpr std::string_view data_env = "VARNHOLT_DATA";

// The lobby this build talks to unless told otherwise: a TLS WebSocket on
// the lobby port at the host the build was configured with.
std::string default_lobby_url();

using Path = std::filesystem::path;

// One value per option, in the options' order.
struct CommandLine {
    std::string lobby = default_lobby_url();
    std::string name = "Player";
    std::string hero = "aldric";
    Path data = "data";
    std::vector<Path> overrides;
    bool local = false;
    std::uint8_t seat = 0;
    float speed = 1.0f;
    std::optional<Path> profile;
    std::optional<Path> capture;
    bool capture_online = false;
    std::optional<Path> camera_sheet;
    std::optional<Path> look_sheet;
    std::optional<Path> map_sheet;
    std::optional<Path> gear_sheet;
    std::optional<Path> pose_sheet;
    bool pose_lineup = false;
    std::optional<std::size_t> look;
    std::optional<render::Quality> quality;
    bool frame_log = false;
    std::optional<Path> bench;
    std::optional<Path> sound_check;
    std::optional<Path> demo_scene;
    std::optional<Path> look_tune;
    std::optional<Path> studio;
    double studio_warm_up = 25.0;
    bool studio_opening = false;
    std::vector<std::string> sheet_only;
    std::optional<Path> kit_sheet;
    std::vector<Path> demo_look;
    std::vector<std::string> demo_only;
    std::optional<float> scale_factor;
    std::optional<Path> input_check;
    std::optional<Path> assets;

    bool operator==(const CommandLine&) const = default;
};

// How the program ends without starting: help (status 0, text for standard
// output) or a malformed command line (status 2, the message and the usage
// for standard error).
struct ArgsExit {
    int status = 0;
    std::string out;
    std::string err;
};

inline constexpr int exit_usage = 2;

class Args {
public:
    // The command "client" with its 34 options.
    Args() = default;

    // `arguments` without the program name.
    core::Result<CommandLine, ArgsExit> parse(const std::vector<std::string>& arguments, const Env& env) const;

    // The generated help, as "--help" prints it.
    std::string help() const;
};

}  // namespace client
