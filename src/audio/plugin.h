// The engine's audio: DevicePlugin opens the device when it is built,
// registers Sound assets with their loaders and the sync, which in
// PostUpdate (after the transforms) mirrors every AudioPlayer into an
// OpenAL source and the SpatialListener into the listener.
//
//   app.add_plugin(audio::DevicePlugin{});                                 // the system's device
//   app.add_plugin(audio::DevicePlugin{audio::DeviceOptions::loopback()}); // tests
//   app.world().resource_mut<audio::Device>()->render(4410);
#pragma once

#include <cstddef>
#include <memory>

#include "audio/components.h"
#include "audio/device.h"
#include "audio/sound.h"
#include "engine/app.h"
#include "engine/world.h"

namespace audio {

// What the sync keeps per playing entity and per uploaded sound.
class Voices {
public:
    Voices();
    ~Voices();
    Voices(Voices&&) noexcept;
    Voices& operator=(Voices&&) noexcept;
    // Entities with a started sound (playing, paused or finished).
    std::size_t count() const;

    struct Inner;
    std::unique_ptr<Inner> inner;
};

// The system set of the sync.
struct AudioSync {};

// The sync, one frame: starts what has loaded, writes what changed, keeps
// the sinks' positions, releases what went.
void sync(engine::World& world);

struct DevicePlugin : engine::Plugin {
    DevicePlugin() = default;
    explicit DevicePlugin(DeviceOptions o) : options(std::move(o)) {}
    DeviceOptions options;
    void build(engine::App& app) override;
};

}  // namespace audio
