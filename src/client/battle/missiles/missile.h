// A projectile in flight as the battle shows it: the component of the
// missile entity, added when the projectile is first seen. Its entity's
// translation is where the projectile is; what travels with it (a hum, a
// streak) is a child of that entity.
#pragma once

#include <cstdint>

#include "data/model/shot_kind.h"
#include "sim/state/kinds.h"
#include "sim/vec2.h"

namespace client::battle::missiles {

struct Missile {
    sim::state::Target target;
    sim::Vec2 from;     // metres, match plane
    sim::Vec2 aim;      // the target's ground point, refreshed while listed
    sim::Vec2 scatter;  // from `aim` to the landing point
    std::uint64_t launched = 0;
    std::uint64_t lands = 0;
    float end_height = 0;
    float start_height = 0;
    std::uint32_t id = 0;
    bool from_tower = false;  // left a seat-held tower
    data::model::world::ShotKind kind = data::model::world::ShotKind::Arrow;
    bool operator==(const Missile&) const = default;
};

}  // namespace client::battle::missiles
