/*
 * Registers the embedded hud_icon shader for IconMaterial, apart from the material's own
 * registration in IconPlugin.
 */
#include "client/hud/icon/shader.h"

#include <materials/hud_icon.h>

#include "client/hud/icon/icons.h"
#include "ui/gpu/plugin.h"

namespace client::hud::icon {

void add_shader(engine::App& app) { ui::add_ui_material_shader<IconMaterial>(app, {embedded::hud_icon()}); }

}  // namespace client::hud::icon
