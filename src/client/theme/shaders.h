// The theme's UI material shaders, registered by the windowed program after
// ThemePlugin (the material kinds and their systems are windowless).
//
//   parts.plugins["ThemePlugin"] = [](engine::App& a) { a.add_plugin(client::theme::ThemePlugin{}); client::theme::add_shaders(a); };
#pragma once

#include "engine/app.h"

namespace client::theme {

// The chisel plate and the menu backdrop shaders; add after ThemePlugin.
void add_shaders(engine::App& app);

}  // namespace client::theme
