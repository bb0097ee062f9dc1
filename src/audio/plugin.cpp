/*
 * Builds the audio resources and schedules the sync; a device that failed to open is logged and
 * still inserted, so its resource exists either way.
 */
#include "audio/plugin.h"

#include "engine/assets.h"
#include "engine/schedule.h"
#include "engine/transform.h"
#include "logging/logging.h"

namespace audio {

void DevicePlugin::build(engine::App& app) {
    Device device = Device::open(options);
    if (!device.audible()) logging::warn("audio", "no audio device: " + device.failure());
    app.insert_resource(std::move(device));
    app.insert_resource(Voices{});
    // Loaders are registered only if the asset server resource already exists when this plugin is
    // built.
    if (auto server = app.world().get_resource_mut<engine::AssetServer>()) register_loaders(server.get());
    engine::init_asset<Sound>(app);
    app.configure_sets(engine::PostUpdate,
                       engine::set<AudioSync>().after(ENGINE_SYSTEM(engine::propagate_transforms_system)));
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(sync).in_set<AudioSync>());
}

}  // namespace audio
