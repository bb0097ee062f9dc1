/*
 * Ties the embedded frame shader to FrameMaterial, apart from the plugin that registers the kind.
 */
#include "client/hud/frame/shader.h"

#include <materials/hud_frame.h>

#include "client/hud/frame/style.h"
#include "ui/gpu/plugin.h"

namespace client::hud::frame {

void add_shader(engine::App& app) { ui::add_ui_material_shader<FrameMaterial>(app, {embedded::hud_frame()}); }

}  // namespace client::hud::frame
