/*
 * Makes sounds in memory and drives an app that mixes them, so tests can measure the result.
 * Samples from tone pass through wav into files that Folder writes, and AudioApp loads those
 * through its asset server. While loading, pump lets real time pass and leaves the clock alone;
 * play_for renders a slice, moves the clock by that slice's length and then updates, which keeps
 * app time in step with the sound. rms measures the samples that come back.
 */
#include "audio_helpers.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <numbers>
#include <thread>

namespace audio_test {

namespace {

void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::string wav(const std::vector<float>& samples, int channels, int rate) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. Ten mono samples take 20 bytes, so it says 56.
    put32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, static_cast<std::uint16_t>(channels));
    put32(s, static_cast<std::uint32_t>(rate));
    put32(s, static_cast<std::uint32_t>(rate * channels * 2));
    put16(s, static_cast<std::uint16_t>(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, data_bytes);
    for (float f : samples) {
        // Clamping first keeps the scaled value inside 16 bits: 1.5 is stored as 32767 and -1 as
        // -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        put16(s, static_cast<std::uint16_t>(v));
    }
    return s;
}

std::vector<float> tone(double seconds, float amplitude, double hz, int channels, int rate) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> out;
    out.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

double rms(const std::vector<float>& stereo, int channel, std::size_t skip) {
    double sum = 0;
    std::size_t n = 0;
    // skip counts frames, not samples, and the bound needs both samples of a frame, so a half
    // frame at the end is ignored.
    for (std::size_t i = skip; 2 * i + 1 < stereo.size(); ++i) {
        const double v = stereo[2 * i + static_cast<std::size_t>(channel)];
        sum += v * v;
        ++n;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

Folder::Folder(const std::string& name)
    : path(std::filesystem::temp_directory_path() / ("varnholt_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}
Folder::~Folder() {
    // The error code form of remove_all does not throw for a file that cannot be removed, which
    // matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}
void Folder::write(const std::string& relative, const std::string& bytes) const {
    const auto p = path / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

AudioApp::AudioApp(const std::filesystem::path& root, audio::DeviceOptions options) {
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.add_plugin(engine::AssetPlugin{root, 2});
    app.add_plugin(audio::DevicePlugin{std::move(options)});
}

engine::Handle<audio::Sound> AudioApp::load(const std::string& path, bool streamed) {
    auto server = app.world().resource_mut<engine::AssetServer>();
    if (streamed) return server->load_with<audio::Sound>(path, "streamed", audio::SoundSettings{.streamed = true});
    return server->load<audio::Sound>(path);
}

bool AudioApp::pump(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        app.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::vector<float> AudioApp::play_for(double seconds) {
    std::vector<float> out;
    const int rate = device().rate() > 0 ? device().rate() : 44100;
    const auto step = static_cast<std::size_t>(rate / 60);
    const auto total = static_cast<std::size_t>(seconds * rate);
    for (std::size_t done = 0; done < total;) {
        // At 44100 a slice is 735 frames, so 0.1 s is six of them; a remainder makes the last
        // slice shorter, and the total is met exactly.
        const std::size_t n = std::min(step, total - done);
        auto mixed = device().render(n);
        out.insert(out.end(), mixed.begin(), mixed.end());
        clock.advance(std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 * static_cast<double>(n) / rate)));
        app.update();
        done += n;
    }
    return out;
}

}  // namespace audio_test
