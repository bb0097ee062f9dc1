// What the forest, path and verge tests share: the default map's land and
// sampler seen from seat 1, a zone sample far from everything, and level
// land of any walk distance and base height.
#pragma once

#include <cmath>
#include <limits>

#include "battle_helpers.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/land/land.h"
#include "client/view/rotation.h"

namespace forest_test {

namespace land = client::battle::land;
namespace jungle = client::battle::jungle;

inline const client::view::ViewRotation& seat_view() {
    static const client::view::ViewRotation v{battle_test::game().world->map().centre, 1};
    return v;
}
inline const land::Land& default_land() {
    static const land::Land l = land::build(battle_test::game().world->data(), seat_view());
    return l;
}
inline const land::Sampler& default_sampler() {
    static const land::Sampler s(battle_test::game().world->data(), seat_view());
    return s;
}

// Every zone distance far: nothing of the map is near.
inline sim::map::land::Zones far_zones(const void*, float, float) {
    sim::map::land::Zones z;
    z.open = z.courtyard = z.middle = z.lane = z.den = z.forecourt = z.wonder = z.edge = z.spot = z.pad = z.wall =
        z.gate = 1000.0f;
    return z;
}
inline jungle::Zoner far() { return {&far_zones, nullptr}; }

// Level land of `side` vertices a side centred on the view origin, with
// one walk distance and one base height everywhere.
inline land::Land level(std::size_t side, float walk, float bed, float height = 0) {
    const float half = 0.5f * land::Land::cell * static_cast<float>(side - 1);
    land::Land l = land::Land::flat(-half, -half, side, height);
    l.walk.assign(side * side, walk);
    l.bed.assign(side * side, bed);
    return l;
}

inline float outside(const engine::Vec3& p, float half) {
    return std::fmax(std::fabs(p.x) - half, std::fabs(p.z) - half);
}

}  // namespace forest_test
