// The shaders of the menu's own UI materials, registered by the windowed
// program (the kinds and their systems are in the screens plugin).
//
//   client::screens::add_shaders(app);
#pragma once

#include "engine/app.h"

namespace client::screens {

void add_shaders(engine::App& app);

}  // namespace client::screens
