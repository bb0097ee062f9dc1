#include "audio/device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "logging/logging.h"

namespace audio {

namespace detail {

struct DeviceCore {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
    std::string failure;

    ~DeviceCore() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

void make_current(const DeviceCore& core) {
    if (core.context && alcGetCurrentContext() != core.context) alcMakeContextCurrent(core.context);
}

}  // namespace detail

using Inner = detail::DeviceCore;

namespace {

std::string alc_text(ALCdevice* device) {
    const ALCenum e = alcGetError(device);
    if (e == ALC_NO_ERROR) return "no reason given";
    const ALCchar* s = alcGetString(device, e);
    return s ? s : "error " + std::to_string(e);
}

// The listener stands upright facing -z; the sync moves it, never turns it.
void place_listener() {
    const ALfloat facing[6] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, facing);
    alListener3f(AL_POSITION, 0, 0, 0);
    // The inverse square beyond each source's reference distance, and full
    // volume inside it.
    alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
}

// ALSA's library, which OpenAL Soft tries first, prints every step of a
// failed probe to stderr; on a machine without a sound card that is a page
// of "error" lines for a condition the warning above already reports. Its
// messages go to our log at debug level instead.
extern "C" void alsa_message(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    (void)file;
    (void)line;
    (void)err;
    logging::debug("audio", std::string("alsa: ") + (function ? function : "") + ": " + text);
}

void quiet_backends() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The mixer's own log stays as the person set it; unset, only our
        // warning speaks of a missing device.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // Left open: the handler must outlive every probe.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_message);
    });
}

}  // namespace

Device::Device() : inner_(std::make_shared<Inner>()) {}
Device::~Device() = default;
Device::Device(Device&&) noexcept = default;
Device& Device::operator=(Device&&) noexcept = default;

Device Device::open(const DeviceOptions& options) {
    Device d;
    Inner& in = *d.inner_;
    if (options.kind == DeviceOptions::Kind::loopback) {
        in.device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!in.device) {
            in.failure = "the loopback device did not open";
            return d;
        }
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, options.rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
        if (!alcIsRenderFormatSupportedSOFT(in.device, options.rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            in.failure = "the loopback device cannot mix float stereo at " + std::to_string(options.rate) + " Hz";
            alcCloseDevice(in.device);
            in.device = nullptr;
            return d;
        }
        in.context = alcCreateContext(in.device, attributes);
        in.loopback = true;
        in.rate = options.rate;
    } else {
        const char* name = options.kind == DeviceOptions::Kind::named ? options.name.c_str() : nullptr;
        quiet_backends();
        in.device = alcOpenDevice(name);
        if (!in.device) {
            in.failure = name ? "the device \"" + options.name + "\" did not open" : "the default device did not open";
            return d;
        }
        in.context = alcCreateContext(in.device, nullptr);
        ALCint rate = 0;
        alcGetIntegerv(in.device, ALC_FREQUENCY, 1, &rate);
        in.rate = rate;
    }
    if (!in.context) {
        in.failure = "no context: " + alc_text(in.device);
        alcCloseDevice(in.device);
        in.device = nullptr;
        return d;
    }
    alcMakeContextCurrent(in.context);
    place_listener();
    return d;
}

bool Device::audible() const { return inner_ && inner_->context != nullptr; }
bool Device::loopback() const { return audible() && inner_->loopback; }
int Device::rate() const { return inner_ ? inner_->rate : 0; }
const std::string& Device::failure() const {
    static const std::string none;
    return inner_ ? inner_->failure : none;
}

void Device::make_current() const {
    if (inner_) detail::make_current(*inner_);
}

std::vector<float> Device::render(std::size_t frames) {
    if (!loopback() || frames == 0) return {};
    std::vector<float> out(frames * 2);
    alcRenderSamplesSOFT(inner_->device, out.data(), static_cast<ALCsizei>(frames));
    return out;
}

}  // namespace audio
