/*
 * Hands the water's settings and images to its shader and registers the material kind.
 * WaterSettings feeds two readers, the uniforms set in write() and the CPU record built by look(),
 * so a new setting has to reach both.
 */
#include <materials/water.h>

#include "client/battle/water/material.h"

namespace client::battle::water {

// The initialiser is positional and must follow the field order of shade::Look; two neighbouring
// floats swapped would still compile.
shade::Look WaterSettings::look() const {
    return {area, shallow, deep, foam, foam_width, depth_scale, shore_scale, shore_fade, strokes, contact_m};
}

::render::MaterialSource WaterLayers::source(const ::render::StandardMaterial&) const { return {embedded::water()}; }

void WaterLayers::write(::render::MaterialWriter& w) const {
    w.set_vec4("waterArea", settings.area);
    w.set_vec4("waterShallow", settings.shallow);
    w.set_vec4("waterDeep", settings.deep);
    w.set_vec4("waterFoam", settings.foam);
    w.set("waterFoamWidth", settings.foam_width);
    w.set("waterDepthScale", settings.depth_scale);
    w.set("waterShoreScale", settings.shore_scale);
    w.set("waterShoreFade", settings.shore_fade);
    w.set_vec4("waterStrokes", settings.strokes);
    w.set("waterContact", settings.contact_m);
    // Without its depth image the water reads depth 0 everywhere, which
    // the contact fade hides.
    w.texture("waterDepth", depth, ::render::DefaultTexture::clear);
    w.texture("waterFlow", flow, ::render::DefaultTexture::black);
}

void WaterPlugin::build(engine::App& app) { app.add_plugin(::render::MaterialPlugin<WaterMaterial>{}); }

}  // namespace client::battle::water
