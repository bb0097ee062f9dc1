// The gauge materials' shaders, registered by the windowed program after
// GaugePlugin (the kinds themselves are windowless, gauge/gauge.h).
//
//   app.add_plugin(client::hud::HudPlugin{});
//   client::hud::gauge::add_shaders(app);
#pragma once

#include "engine/app.h"

namespace client::hud::gauge {

// The bar, medal, gem, halo and crest shaders.
void add_shaders(engine::App& app);

}  // namespace client::hud::gauge
