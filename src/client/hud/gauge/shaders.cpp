/*
 * Pairs gauge material kinds with their embedded shaders, separately from the plugin that
 * registers the kinds.
 */
#include "client/hud/gauge/shaders.h"

#include <materials/gauge_crest.h>
#include <materials/gauge_gem.h>
#include <materials/gauge_halo.h>
#include <materials/gauge_xp_bar.h>

#include "client/hud/gauge/gauge.h"
#include "ui/gpu/plugin.h"

namespace client::hud::gauge {

void add_shaders(engine::App& app) {
    // Each shader must match its type's record: the bar sends two vectors, the halo only one.
    ui::add_ui_material_shader<XpBarMaterial>(app, {embedded::gauge_xp_bar()});
    ui::add_ui_material_shader<GemMaterial>(app, {embedded::gauge_gem()});
    ui::add_ui_material_shader<HaloMaterial>(app, {embedded::gauge_halo()});
    ui::add_ui_material_shader<CrestMaterial>(app, {embedded::gauge_crest()});
}

}  // namespace client::hud::gauge
