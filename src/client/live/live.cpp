/*
 * Registers the renderer's material plugin for LiveMaterial, nothing more.
 */
#include "client/live/live.h"

namespace client::live {

void LivePlugin::build(engine::App& app) { app.add_plugin(::render::MaterialPlugin<LiveMaterial>{}); }

}  // namespace client::live
