/*
 * Registers the embedded search crystal shader for CrystalMaterial with the UI's material support.
 */
#include "client/screens/shaders.h"

#include <materials/search_crystal.h>

#include "client/screens/controls/controls.h"
#include "ui/gpu/plugin.h"

namespace client::screens {

void add_shaders(engine::App& app) {
    ui::add_ui_material_shader<controls::CrystalMaterial>(app, {embedded::search_crystal()});
}

}  // namespace client::screens
