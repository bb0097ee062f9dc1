#include <materials/gear_variants.h>

#include "client/battle/gear/gear.h"

namespace client::battle::gear {

render::MaterialSource GearLayers::source(const render::StandardMaterial& base) const {
    return render::variant_of(embedded::gear_variants, base);
}

void GearLayers::write(render::MaterialWriter& w) const {
    w.set_vec4("gearTint", settings.tint);
    w.set_vec4("gearGlow", settings.glow);
    w.set("gearMetallic", settings.metallic);
    w.set("gearRoughness", settings.roughness);
    w.set("gearSheen", settings.sheen);
    w.set("gearPulseHz", settings.pulse_hz);
    w.set("gearCeiling", settings.ceiling);
}

GearMaterial material(render::StandardMaterial base, std::uint8_t finish) {
    return GearMaterial{std::move(base), GearLayers{settings(finish)}};
}

void GearPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<GearMaterial>{});
}

}  // namespace client::battle::gear
