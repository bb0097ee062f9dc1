// The sound output: the system's default device, a named one, or a
// loopback device that mixes into memory when asked (tests, recordings).
// A device that does not open leaves the output silent; everything above
// still runs, with the sinks' clocks kept by the sync.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace audio {

struct DeviceOptions {
    enum class Kind { system, named, loopback };
    Kind kind = Kind::system;
    std::string name;  // for `named`
    int rate = 44100;  // for `loopback`

    static DeviceOptions system() { return {}; }
    static DeviceOptions named(std::string n) { return {Kind::named, std::move(n), 44100}; }
    static DeviceOptions loopback(int rate = 44100) { return {Kind::loopback, {}, rate}; }
};

namespace detail {
// The device and its context, shared with the sources made in it so that
// they are freed before it closes.
struct DeviceCore;
void make_current(const DeviceCore& core);
}  // namespace detail

// The open device and its context (an engine resource).
class Device {
public:
    // Never fails: without a device the result is silent and `failure`
    // says why.
    static Device open(const DeviceOptions& options);
    Device();
    ~Device();
    Device(Device&&) noexcept;
    Device& operator=(Device&&) noexcept;

    bool audible() const;
    bool loopback() const;
    int rate() const;
    const std::string& failure() const;
    // Makes this device's context the current one (a no-op when silent).
    void make_current() const;

    // Loopback only: mixes `frames` stereo frames (interleaved floats,
    // left then right); empty for any other device.
    std::vector<float> render(std::size_t frames);

    const std::shared_ptr<detail::DeviceCore>& core() const { return inner_; }

private:
    std::shared_ptr<detail::DeviceCore> inner_;
};

}  // namespace audio
