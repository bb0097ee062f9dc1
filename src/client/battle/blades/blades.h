// Weapon blades: every unit body whose model carries a blade-like weapon
// keeps the recent path of the weapon's tip, from which swing ribbons are
// drawn. `arm` finds the blade once per body, `track` samples every tip
// each frame; they run chained, in that order.
#pragma once

#include <deque>
#include <string_view>

#include "client/battle/units/bodies.h"
#include "engine/engine.h"
#include "render/components.h"

namespace client::battle::blades {

// One point of a tip's path: world positions of the tip and of the point
// half-way between the weapon mesh's origin and the tip.
struct Sample {
    float at = 0;  // game time, seconds
    engine::Vec3 edge;
    engine::Vec3 middle;
    bool operator==(const Sample&) const = default;
};

// On a unit body whose model has a blade.
struct Blade {
    std::deque<Sample> samples;  // the last half second, oldest first
    engine::Entity mesh;         // the weapon's mesh entity
    engine::Vec3 tip;            // in the mesh entity's own space
};

// On a unit body whose model has no blade: not searched again.
struct Bladeless {};

// How long a tip's path is kept.
inline constexpr float kept_s = 0.5f;
// A body with fewer descendants has not been built yet.
inline constexpr std::size_t built_descendants = 8;

// Whether a node name names a blade: it holds "weapon" and neither
// "staff" nor "bow", in any case of the ASCII letters.
bool is_blade(std::string_view name);

// The far end of a box's longest axis from the local origin, where the
// weapon's grip sits (ties: x before y before z, the positive end first).
engine::Vec3 tip_of(const render::Aabb& box);

void arm(engine::Commands commands,
         engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Blade>, engine::Without<Bladeless>>
             bodies,
         engine::Query<const engine::Children> children, engine::Query<const engine::Name> names,
         engine::Query<const render::Aabb> boxes);
void track(engine::Res<engine::Time> time, engine::Query<Blade> blades,
           engine::Query<const engine::GlobalTransform> transforms);

}  // namespace client::battle::blades
