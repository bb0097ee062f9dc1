// The player profile: what the client remembers between runs (the player id
// the lobby gave it, volumes, window size, graphics and display options, key
// bindings, the emblem and the bot-fill wait), kept as profile.json in the
// profile folder and saved whole after every change.
//
//   auto dir = client::profile::default_dir(client::process_env());
//   client::profile::Profile p = client::profile::load(dir);   // never fails
//   p.volume = 0.5f;
//   client::profile::save(dir, p);                              // logs failures
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "client/env.h"
#include "client/render/quality.h"
#include "core/result.h"

namespace client::profile {

enum class HealthBars { Always, Selected };

struct Profile {
    std::optional<std::string> player;  // the id the lobby assigned
    float volume = 0.7f;
    std::array<std::uint32_t, 2> resolution{1600, 900};  // width, height in physical pixels
    render::Quality quality = render::Quality::medium;
    bool fullscreen_match = true;
    float music_volume = 1.0f;
    float effects_volume = 1.0f;
    float voices_volume = 1.0f;
    float ambience_volume = 1.0f;
    std::map<std::string, std::string> keys;  // action name to key label
    bool xp_numbers = false;
    HealthBars health_bars = HealthBars::Always;
    std::optional<std::string> emblem;
    std::optional<std::uint32_t> bot_fill_s = 30;  // none: bots never fill the seats

    bool operator==(const Profile&) const = default;
};

// The file inside the profile folder.
inline constexpr std::string_view file_name = "profile.json";

// The profile in the file's form: keys in the fixed order, two spaces per
// level, "keys" sorted by bytes, no line break after the closing brace.
std::string to_json(const Profile& p);

// A profile file's text; the reader's error names the place
// ("missing field `volume` at line 4 column 1").
core::Result<Profile, std::string> from_json(std::string_view text);

// The default profile folder. The platform's per-user application-data
// folder is named by APPDATA; on Linux, where that is rarely set, the XDG
// configuration folder stands in for it: $APPDATA/Varnholt when APPDATA is
// set, else $XDG_CONFIG_HOME/Varnholt when that is an absolute path, else
// $HOME/.config/Varnholt; none when none of these is set.
std::optional<std::filesystem::path> default_dir(const Env& env);

// The profile in the folder: the defaults when there is no folder or no
// readable file (silently) or when the file cannot be parsed (with a
// warning). Never fails.
Profile load(const std::optional<std::filesystem::path>& dir);

// Writes the whole profile into the folder, whole or not at all; with no
// folder it does nothing. Failures are logged and leave the earlier file as
// it was.
void save(const std::optional<std::filesystem::path>& dir, const Profile& p);

}  // namespace client::profile
