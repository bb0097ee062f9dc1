/*
 * Registers the experience bar, gem, halo and crest materials with the interface as material
 * kinds.
 */
#include "client/hud/gauge/gauge.h"

namespace client::hud::gauge {

void GaugePlugin::build(engine::App& app) {
    ui::add_ui_material<XpBarMaterial>(app);
    ui::add_ui_material<GemMaterial>(app);
    ui::add_ui_material<HaloMaterial>(app);
    ui::add_ui_material<CrestMaterial>(app);
}

}  // namespace client::hud::gauge
