// The proof that an attacker pressed into a crowd can reach no point of a
// ring: the bodies standing close round it block every way a search could
// try. Round a crowded target most searches of attackers inside the crowd
// end so, after testing every point of the fan; with the proof they test
// none, and give the same answer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "sim/ids.h"
#include "sim/spatial.h"
#include "sim/state/unit.h"
#include "sim/systems/melee/bodies.h"
#include "sim/systems/melee/search.h"
#include "sim/vec2.h"

namespace sim::systems::melee {

// How far round an attacker the bodies that may wall it in are looked for,
// and how far off its targets may stand for the bounds of `walled_in`.
constexpr float guard_reach = 2.0f;
constexpr double guard_span = 100.0;

// The bodies standing close round each attacker, as the way tests of its
// searches see them: each with its distance and bearing from the attacker,
// and the half-width of the cone of bearings in which it surely blocks a
// way that runs past it. Made once per attacker and body, for the placing
// and the searches of the tick alike.
class Guards {
public:
    struct Near {
        ids::UnitId id;
        spatial::BucketKey bucket;
        float radius = 0;
        double distance = 0;
        double bearing = 0;
        double half = 0;    // of the cone; unused when it pins
        bool pins = false;  // so near that it blocks every way
    };
    struct Guard {
        std::span<const Near> near;
        double give = 0;  // of every bound of `walled_in`
    };

    explicit Guards(const Bodies& bodies) : bodies_(bodies) {}

    Guard of(const state::Unit& attacker, float attacker_radius);

private:
    // Per attacker: where it stood and its body when its guard was made
    // (bit for bit), the guard's bodies in `near_`, and the give.
    struct Guarded {
        std::uint64_t position = 0;
        std::uint32_t radius = 0;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        double give = 0;
    };
    void make(const state::Unit& attacker, float attacker_radius, Guarded& g);

    const Bodies& bodies_;
    std::unordered_map<std::uint32_t, Guarded> guarded_;
    std::vector<Near> near_;
};

// The round a search of a ring weighs: the target's centre, the square of
// buckets its bodies come from, and the unit struck, which is not among
// them.
struct Around {
    Vec2 centre;
    spatial::SpatialIndex::Square square;
    std::optional<ids::UnitId> struck;
};

// Whether the bodies standing close round the attacker surely block every
// way a search of its rings `r` round the round's target could try: the
// straight ways to points of the melee ring and to a kept goal near it, and
// the walks to the outer ring. Then no point can be reached, whichever are
// free. Bodies listed in `skip` (ascending) are not weighed: the placing
// leaves the attackers it places out of its bodies.
bool walled_in(Guards& guards, const Around& round, const Rings& r, const state::Unit& attacker,
               std::span<const ids::UnitId> skip);

}  // namespace sim::systems::melee
