// The launch options: what the command line asked this run to do, filled
// once at start-up and read by every client part. The field names follow
// the option names; the data folder, overrides, profile folder, art folder,
// look, quality, look tuning, scale factor and frame log go elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/args.h"

namespace client::config {

struct Launch {
    std::string lobby;
    std::string name;
    std::string hero;
    // Play against bots on a server inside this process (see from_command_line).
    bool local = false;
    std::uint8_t seat = 0;
    float speed = 1.0f;
    std::optional<Path> capture;
    std::optional<Path> camera_sheet;
    std::optional<Path> look_sheet;
    std::optional<Path> map_sheet;
    std::optional<Path> gear_sheet;
    std::optional<Path> pose_sheet;
    bool pose_lineup = false;
    std::optional<Path> bench;
    std::optional<Path> sound_check;
    std::optional<Path> demo_scene;
    std::optional<Path> studio;
    double studio_warm_up = 25.0;  // seconds
    bool studio_opening = false;
    std::vector<std::string> sheet_only;
    std::optional<Path> kit_sheet;
    std::vector<Path> demo_look;
    std::vector<std::string> demo_only;
    std::optional<Path> input_check;
    // A program drives this run, not a person at the window: set when an
    // automation output is given (and by tests that play a match through).
    // Only then does the menu's stand-in play the local seat.
    bool unattended = false;

    bool operator==(const Launch&) const = default;
};

// Every field copied from its option, except `local`: set by --local, by
// --capture without --capture-online, and by each mode that needs a match
// to look at (--camera-sheet, --look-sheet, --map-sheet, --input-check,
// --bench, --sound-check, --studio). The gear, pose, demo and kit sheets
// build their own scenes and leave it alone. `unattended` is
// any_automation_output.
Launch from_command_line(const CommandLine& cl);

// True when any of the twelve automation outputs is given: the client is
// then driven by a program, not by a person at the window.
bool any_automation_output(const Launch& launch);

}  // namespace client::config
