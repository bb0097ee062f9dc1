// The audio folder: every one-shot the client's catalog probes (built-in
// names, power sounds, voice lines), the battle loops and ambience beds, and
// the music with its index. Everything is synthesised here, one seeded
// generator per file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "pack.h"
#include "synth.h"

namespace art {

// The client's built-in sound names, in its probing order.
const std::vector<std::string>& builtin_sound_names();
// Names heard often get three numbered variants, the rest one file.
bool has_variants(std::string_view name);
// The voice sets (faction keys that are safe file names, then "stone") and lines.
std::vector<std::string> voice_sets(const data::model::GameData& gd);
inline constexpr const char* voice_lines[5] = {"select", "move", "attack", "annoyed", "repair"};

inline constexpr const char* loop_files[4] = {"din", "march", "travel_crystal", "xp_grind"};
inline constexpr const char* bed_files[6] = {"amb_forest", "amb_water", "amb_fire", "amb_crystal", "amb_night", "amb_wind"};

// One built-in sound, one variant; `path` seeds its generator.
synth::Buf builtin_sound(const std::string& name, const std::string& path);
// A power's sound, from its look when it has one.
synth::Buf power_sound(const data::model::GameData& gd, const std::string& power, const std::string& path);
// A short wordless call of a voice set.
synth::Buf voice_sound(const std::string& set, const std::string& line, const std::string& path);
// Loops (mono) and beds (stereo, interleaved), seamless by construction.
synth::Buf loop_sound(const std::string& name, const std::string& path);
std::vector<float> bed_sound(const std::string& name, const std::string& path);

// The level every sound of a name is set to (RMS), so blows, missiles,
// deaths and stingers keep a plausible balance in the battle mix.
float target_rms(std::string_view name);
// Highest peak before encoding: below -1 dBFS with room for the encoder.
inline constexpr float max_peak = 0.79f;
// The decoded peak an MP3 may reach: -1.2 dBFS.
inline constexpr float max_decoded_peak = 0.87f;

// Adds audio/ one-shots, voices, loops and beds.
core::Result<std::monostate, std::string> add_sounds(Pack& pack, const data::model::GameData& gd);

}  // namespace art
