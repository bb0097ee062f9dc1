#include "client/hud/gauge/gauge.h"

namespace client::hud::gauge {

// The records are their vectors and nothing else: the shaders read them
// as float4 arrays of these lengths.
static_assert(sizeof(Bar) == 32 && sizeof(Medal) == 16 && sizeof(Gem) == 32 && sizeof(Halo) == 16 &&
              sizeof(Crest) == 32);

void GaugePlugin::build(engine::App& app) {
    ui::add_ui_material<XpBarMaterial>(app);
    ui::add_ui_material<MedalMaterial>(app);
    ui::add_ui_material<GemMaterial>(app);
    ui::add_ui_material<HaloMaterial>(app);
    ui::add_ui_material<CrestMaterial>(app);
}

}  // namespace client::hud::gauge
