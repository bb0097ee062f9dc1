// ThemePlugin: the interface's look. It owns the chisel and backdrop UI
// materials (their records; the windowed program registers their shaders
// with add_shaders, theme/shaders.h), the empty Chisels and Backdrops until
// preparation, and the chisel systems, which run in every state. At finish
// it prepares the 24 chisel materials and the two backdrops; a preparation
// that cannot run is logged and the interface carries on with default handles, which
// draw nothing. Added last among the client's plugins. The fonts, the
// interface camera and the menu itself are the screens plugin's.
#pragma once

#include <optional>
#include <string>

#include "engine/app.h"
#include "engine/system.h"

namespace client::theme {

struct ThemePlugin : engine::Plugin {
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

// Runs a system once, now, with its commands applied; the error says what
// it lacked or threw.
std::optional<std::string> run_once(engine::World& world, const engine::SystemConfig& system);

}  // namespace client::theme
