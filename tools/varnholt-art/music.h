// The music: a small sequencer (chords, bass, pad, a melody from a seeded
// walk over the scale, drums for the fights) writing whole bars into a
// circular buffer, so every track loops seamlessly; the index
// audio/music/tracks.json, and the two Ogg Vorbis fallback tracks.
#pragma once

#include <string>
#include <vector>

#include "audio_file.h"
#include "core/result.h"
#include "pack.h"

namespace art {

struct TrackSpec {
    std::string name;
    float bpm = 100;
    int bars = 16;
    int root = 50;                  // MIDI note of the key's tonic
    bool minor = true;
    int drums = 0;                  // 0 none, 1 light, 2 driving
    float density = 0.5f;           // share of melody steps that sound
    std::vector<int> progression;   // scale degrees (0-based), one chord per bar, repeated
};

// The fourteen tracks of the mood playlists.
const std::vector<TrackSpec>& track_specs();
// Samples per bar at 44.1 kHz (a whole number, so bars tile exactly).
std::size_t bar_frames(float bpm);
// One track rendered as interleaved stereo; `bars` overrides the track's own bar count when above 0.
audio::Sound render_track(const TrackSpec& spec, const std::string& path, int bars = 0);

// Adds audio/music/<name>.mp3, audio/music/tracks.json and the fallbacks.
core::Result<std::monostate, std::string> add_music(Pack& pack);

}  // namespace art
