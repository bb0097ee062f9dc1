/*
 * Registers the three extended materials, the converted-material cache and the fading veils for
 * glyphs and crystals.
 */
#include "client/battle/xpring/plugin.h"

#include "client/battle/fade/plugin.h"
#include "client/battle/xpring/glyphs.h"
#include "client/battle/xpring/materials.h"

namespace client::battle::xpring {

void XpRingPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<RingMaterial>{});
    app.add_plugin(render::MaterialPlugin<GlyphMaterial>{});
    app.add_plugin(render::MaterialPlugin<CrystalMaterial>{});
    // A cache already in the world is kept, along with the handles it holds.
    if (!app.world().has<Glyphs>()) app.insert_resource(Glyphs{});
    // Rune props that fade keep fading once converted.
    fade::add_veil<GlyphMaterial>(app);
    fade::add_veil<CrystalMaterial>(app);
}

}  // namespace client::battle::xpring
