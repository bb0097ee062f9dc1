/*
 * Wires the frame materials into the app in two stages: build registers the kind and the systems,
 * finish fills the looks.
 */
#include "client/hud/frame/plugin.h"

#include <fmt/format.h>

#include "client/hud/frame/frames.h"
#include "client/theme/plugin.h"
#include "logging/logging.h"

namespace client::hud::frame {

void FramePlugin::build(engine::App& app) {
    ui::add_ui_material<FrameMaterial>(app);
    // The follow systems and rescale take Frames as a plain resource, so one must exist even if
    // prepare fails.
    if (!app.world().has<Frames>()) app.insert_resource(Frames{});
    app.add_systems(engine::Update,
                    engine::group(ENGINE_SYSTEM(follow_looks), ENGINE_SYSTEM(follow_pointer)).chain());
    app.add_systems(engine::Update, ENGINE_SYSTEM(rescale));
}

void FramePlugin::finish(engine::App& app) {
    if (auto error = theme::run_once(app.world(), ENGINE_SYSTEM(prepare)))
        logging::error("client::hud::frame", fmt::format("could not prepare the interface frames: {}", *error));
}

}  // namespace client::hud::frame
