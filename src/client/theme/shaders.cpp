/*
 * Pairs the chisel and backdrop material types with their embedded shaders; the types themselves
 * are added to the app in ThemePlugin::build.
 */
#include "client/theme/shaders.h"

#include <materials/chisel_plate.h>
#include <materials/menu_backdrop.h>

#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/style.h"
#include "ui/gpu/plugin.h"

namespace client::theme {

void add_shaders(engine::App& app) {
    ui::add_ui_material_shader<chisel::ChiselMaterial>(app, {embedded::chisel_plate()});
    ui::add_ui_material_shader<backdrop::BackdropMaterial>(app, {embedded::menu_backdrop()});
}

}  // namespace client::theme
