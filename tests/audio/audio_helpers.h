// Sounds made in the test and an app that mixes them on the loopback device.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/plugin.h"
#include "engine/engine.h"

namespace audio_test {

// 16-bit PCM WAV bytes of interleaved samples in -1..1.
std::string wav(const std::vector<float>& samples, int channels = 1, int rate = 44100);
// A sine tone of `seconds` at `amplitude`, mono (or the same in both
// channels when stereo).
std::vector<float> tone(double seconds, float amplitude = 0.5f, double hz = 440.0, int channels = 1, int rate = 44100);

// Root-mean-square level of one channel (0 left, 1 right) of interleaved
// stereo frames, skipping the first `skip` frames.
double rms(const std::vector<float>& stereo, int channel, std::size_t skip = 0);

// A fresh folder under the temporary directory, removed with the value.
struct Folder {
    explicit Folder(const std::string& name);
    ~Folder();
    void write(const std::string& relative, const std::string& bytes) const;
    std::filesystem::path path;
};

// An app with the asset server on `root`, a hand-driven clock and the
// audio device plugin.
struct AudioApp {
    AudioApp(const std::filesystem::path& root, audio::DeviceOptions options);
    engine::App app;
    engine::ManualSource clock;

    engine::World& world() { return app.world(); }
    audio::Device& device() { return app.world().resource_mut<audio::Device>().get(); }
    engine::Handle<audio::Sound> load(const std::string& path, bool streamed = false);
    // Frames until `done` holds (at most two seconds of waiting).
    bool pump(const std::function<bool()>& done);
    // Mixes `seconds` in frames of 1/60 s, updating the app after each one;
    // returns the mixed stereo samples.
    std::vector<float> play_for(double seconds);
};

}  // namespace audio_test
