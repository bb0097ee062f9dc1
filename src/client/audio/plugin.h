// The game's sound: the audio device first, the sound's resources, the
// catalog start-up, the resets on entering a battle, the systems of every
// state and the battle chain, registered after the order table
// (client/audio/order.h).
#pragma once

#include "audio/device.h"
#include "engine/app.h"

#include <string>
#include <vector>

namespace client::audio {

struct AudioPlugin : engine::Plugin {
    AudioPlugin() = default;
    explicit AudioPlugin(::audio::DeviceOptions d) : device(std::move(d)) {}
    ::audio::DeviceOptions device;  // the system's device unless told
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

// The table names of the systems the plugin registers (those that exist).
std::vector<std::string> registered_systems();

}  // namespace client::audio
