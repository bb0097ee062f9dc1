// Sound files in memory: MP3 and WAV through libsndfile (the client's own
// decoder, so what we write is what it reads), Ogg Vorbis through libvorbisenc
// and libogg with a fixed stream serial, and decoding back for measuring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"

namespace art::audio {

inline constexpr int sample_rate = 44100;

// Interleaved float samples in -1..1.
struct Sound {
    int channels = 1;
    std::vector<float> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

using Bytes = core::Result<std::string, std::string>;

// MP3 (MPEG layer III) at a variable bit rate; `compression` 0 (largest,
// best) to 1 (smallest).
Bytes encode_mp3(const Sound& s, double compression);
// The same, made quieter and encoded again until the decoded peak is at or
// below `limit`: the encoder's ringing can overshoot the input's peak.
Bytes encode_mp3_under(Sound s, double compression, float limit);
// 16-bit PCM WAV.
Bytes encode_wav(const Sound& s);
// Ogg Vorbis at a nominal quality (-0.1 to 1). libsndfile would draw the
// stream's serial number from the clock; a fixed one keeps the bytes the same.
Bytes encode_ogg(const Sound& s, float quality, int serial);

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};
// Any form libsndfile reads (WAV, MP3, Ogg Vorbis).
core::Result<Decoded, std::string> decode(const std::string& bytes);

}  // namespace art::audio
