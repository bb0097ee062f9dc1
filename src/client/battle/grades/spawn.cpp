/*
 * Turns the plain values of a `TowerParts` into entities, converting each sRGB colour with
 * `linear` on the way. Base and tapestry are spawned for every tower, crown and light only when
 * their optional is filled. All of them hang directly on the tower and not on the base prop, so
 * the base's scale does not reach the others.
 */
#include "client/battle/grades/spawn.h"

#include "client/battle/shafts/shaft.h"
#include "client/battle/tapestry/tapestry.h"
#include "client/battle/turrets/turret.h"
#include "client/kit/components.h"
#include "render/components.h"

namespace client::battle::grades {

render::Color linear(const Srgb& c) { return render::Color::srgb(c.r, c.g, c.b, c.a); }

void spawn_tower(engine::Commands& commands, engine::Entity tower, const TowerParts& parts) {
    const BasePart& b = parts.base;
    const Stretch& st = b.stretch;
    // `Shaft` is filled by position with seven floats, so a swapped pair would still compile.
    commands
        .spawn(kit::KitProp{std::string(b.model)}, kit::KitTint{linear(b.tint)},
               engine::Transform{{}, engine::Quat::identity(), b.scale},
               shafts::Shaft{st.skirt_top, st.skirt_pivot, st.skirt_from, st.skirt_keep, st.low, st.high, st.factor},
               engine::Visibility::inherited)
        .set_parent(tower);

    if (parts.crown) {
        const CrownPart& c = *parts.crown;
        // The height already contains the tower's vertical scale, so it is used as it stands.
        const engine::Transform at{{0, c.height, 0}, c.rotation, {c.scale, c.scale, c.scale}};
        auto crown = commands.spawn(kit::KitProp{std::string(c.model)}, at, engine::Visibility::inherited);
        if (c.turret) crown.insert(*c.turret);
        crown.set_parent(tower);
    }

    if (parts.light) {
        const CrownLight& l = *parts.light;
        // The renderer's point lights take a luminous power in lumens, the
        // unit the light is stated in, so the figure passes unchanged.
        commands
            .spawn(render::PointLight{linear(l.colour), l.lumens, l.range_m, l.shadows},
                   engine::Transform::from_translation({0, l.height, 0}), engine::Visibility::inherited)
            .set_parent(tower);
    }

    const TapestryPart& t = parts.tapestry;
    // Radius, top and drop come scaled from `tower`, hence the default transform; a scale here
    // would count twice.
    commands
        .spawn(tapestry::Tapestry{linear(t.colour), t.radius, t.top, t.drop}, engine::Transform{},
               engine::Visibility::inherited)
        .set_parent(tower);
}

}  // namespace client::battle::grades
