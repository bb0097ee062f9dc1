/*
 * Swaps the standard material of a model's node for a gear material that adds the settings of one
 * finish. The plugin registers the material kind, the cache and the `fit` hook; `fit` then looks
 * the key up in the cache, builds the material from the team's on a miss, and puts it on the node.
 * Nodes with equal keys share one material, so a change to that asset shows on all of them.
 */
#include <materials/gear_variants.h>

#include "client/battle/gear/gear.h"

#include "client/art/dress.h"
#include "render/components.h"

namespace client::battle::gear {

render::MaterialSource GearLayers::source(const render::StandardMaterial& base) const {
    return render::variant_of(embedded::gear_variants, base);
}

// The names here have to match the shader's parameters.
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

void fit(engine::World& w, engine::Entity node, const art::GearKey& key,
         const engine::Handle<render::StandardMaterial>& team) {
    if (!w.alive(node)) return;
    engine::Handle<GearMaterial> made;
    if (auto cache = w.get_resource_mut<Fitted>()) {
        // A hit never looks at `team`, so later edits to the team material do not reach a gear
        // material already made.
        if (auto it = cache.read().materials.find(key); it != cache.read().materials.end()) made = it->second;
        else if (const auto* standard = w.get_resource<engine::Assets<render::StandardMaterial>>()) {
            if (const render::StandardMaterial* base = standard->get(team)) {
                if (auto gear = w.get_resource_mut<engine::Assets<GearMaterial>>()) {
                    made = gear->add(material(*base, std::get<2>(key)));
                    // Stored only after a successful build, so a missing team material is not
                    // remembered and a later call tries again.
                    cache->materials.emplace(key, made);
                }
            }
        }
    }
    if (!made) {
        w.insert(node, render::MeshMaterial<render::StandardMaterial>{team});
        return;
    }
    // The standard material goes first; otherwise the node would carry both kinds.
    w.remove<render::MeshMaterial<render::StandardMaterial>>(node);
    w.insert(node, render::MeshMaterial<GearMaterial>{made});
}

void GearPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<GearMaterial>{});
    // A cache that is already there keeps its entries.
    if (!app.world().has<Fitted>()) app.insert_resource(Fitted{});
    app.insert_resource(art::GearFit{&fit});
}

}  // namespace client::battle::gear
