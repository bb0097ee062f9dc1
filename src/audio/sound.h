// Sound assets: WAV, Ogg Vorbis and MP3 files decoded by libsndfile to
// 16-bit PCM, mono or stereo. A sound loaded as streamed (music) keeps only
// its file's bytes; every source that plays it decodes its own chunks.
//
//   server.load<audio::Sound>("audio/click.mp3");
//   server.load_with<audio::Sound>("audio/music/march.ogg", "streamed", audio::SoundSettings{.streamed = true});
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "engine/assets.h"

namespace audio {

// The longest sound a file may hold; anything longer is refused at load.
inline constexpr double max_seconds = 20.0 * 60.0;

struct Sound {
    int rate = 0;
    int channels = 0;             // 1 or 2
    std::uint64_t frames = 0;     // per channel
    std::vector<std::int16_t> pcm;  // interleaved; empty when streamed
    // The file's bytes when streamed.
    std::shared_ptr<const std::string> encoded;

    bool streamed() const { return encoded != nullptr; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0.0; }
    // The PCM averaged to one channel (a copy for a mono sound).
    std::vector<std::int16_t> mono() const;
};

struct SoundSettings {
    bool streamed = false;
};

// A file's bytes to a sound; the error is "cannot decode {path}: {why}".
core::Result<Sound, std::string> decode(std::string_view path, const std::string& bytes, SoundSettings settings = {});

// Chunks of a streamed sound, decoded from its bytes as they are needed.
class Decoder {
public:
    explicit Decoder(std::shared_ptr<const std::string> bytes);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool ok() const { return file_ != nullptr; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Up to `frames` interleaved frames into `out`; fewer at the end.
    std::size_t read(std::int16_t* out, std::size_t frames);
    bool seek(std::uint64_t frame);

    struct Memory;

private:
    std::unique_ptr<Memory> memory_;
    void* file_ = nullptr;  // SNDFILE
    int channels_ = 0;
    int rate_ = 0;
};

// The loaders for "wav", "ogg" and "mp3".
void register_loaders(engine::AssetServer& server);

}  // namespace audio
