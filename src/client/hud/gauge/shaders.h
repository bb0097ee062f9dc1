// The gauge materials' shaders, for the windowed program (after the gauge
// plugin has registered the kinds).
#pragma once

#include "engine/engine.h"

namespace client::hud::gauge {

void add_shaders(engine::App& app);

}  // namespace client::hud::gauge
