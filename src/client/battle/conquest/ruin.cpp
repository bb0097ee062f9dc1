// The buildings of a fallen seat that left the match stand on as ruins:
// three campfires, two columns of smoke and a flickering fire light.
#include "client/battle/conquest/conquest.h"
#include "client/battle/dissect/breaking.h"
#include "client/kit/effects/effects.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "sim/state/kinds.h"

// Last: the particle pools' headers open the client's render namespace.
#include "client/battle/particles/burn.h"
#include "client/battle/particles/kit.h"

namespace client::battle::conquest {

void abandon(engine::Commands commands, engine::Res<scene::Scene> scene, engine::OptRes<particles::Kit> kit,
             engine::Query<engine::Entity, const structures::Building, const engine::GlobalTransform,
                           engine::Without<Abandoned>>
                 buildings) {
    const scene::Scene& sc = *scene;
    if (!sc.frame) return;
    using kit::effects::KitEffect;
    const auto scoped = engine::DespawnOnExit<states::AppState>{states::AppState::InGame};
    for (auto [entity, building, placed] : buildings) {
        // Both tests are needed: a building still in the frame is no ruin, and one that vanished
        // while its owner is still in the match is left alone.
        if (sc.structure(sim::ids::StructureId{building.id}) != nullptr) continue;
        if (!fallen(sc, building.owner)) continue;
        const float h = fire_height(building.kind);
        const engine::Vec3 p = placed.translation;
        // The highest fire, the smoke, the flames and the light share this point.
        const engine::Vec3 top = p + engine::Vec3{0, h, 0};
        auto fire = [&](engine::Vec3 at, float scale) {
            commands.spawn(KitEffect::Campfire, engine::Transform{at, engine::Quat::identity(), {scale, scale, scale}},
                           engine::Visibility::inherited, scoped);
        };
        fire(top, 1.6f);
        // The two lower fires sit 1.4 m and 1.1 m out from the axis, on different sides. On a
        // tower, where h is 7, the three burn at 7, 4.9 and 3.15 m.
        fire(p + engine::Vec3{-0.7067844f, 0.7f * h, 1.208493f}, 1.12f);
        fire(p + engine::Vec3{-0.4408789f, 0.45f * h, -1.007783f}, 0.96f);
        // Without the particle kit the ruin still burns, but it is marked below all the same, so
        // smoke is not added later.
        if (kit) {
            particles::smoke_entity(commands, *kit, kit->smoke, top);
            particles::smoke_entity(commands, *kit, kit->flames, top);
        }
        ::render::PointLight light;
        light.color = ::render::Color::srgb(1.0f, 0.55f, 0.22f, 1.0f);
        light.intensity = fire_lumens;
        light.range = fire_range_m;
        light.shadows = false;
        // The phase comes from the position, so ruins in different places flicker out of step.
        commands.spawn(light, Blaze{10.0f * dissect::spot_roll(top)}, engine::Transform::from_translation(top),
                       engine::Visibility::inherited, scoped);
        // Takes the building out of this query; without the mark, new fires would be spawned on
        // every run.
        commands.entity(entity).insert(Abandoned{});
    }
}

}  // namespace client::battle::conquest
