// The bodies and claimed spots round one target, gathered once for every
// search of a fight at that target, and sorted into shells by distance so
// that a search can stop at the first shell too far off to matter.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/ids.h"
#include "sim/state.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/melee/bodies.h"
#include "sim/systems/melee/search.h"
#include "sim/systems/melee/slot.h"
#include "sim/systems/melee/walled.h"
#include "sim/vec2.h"

namespace sim::systems::melee {

// A body round a target, with its distance from the target's centre.
struct Body {
    ids::UnitId id;
    Vec2 at;        // where the index has it
    Circle circle;  // where the unit stands
    float from_centre = 0;
    float shell = 0;  // the inner edge of its shell (see `Crowd::bodies`)
};

// A spot on the way to which an attacker of the target is walking.
struct Claim {
    ids::UnitId id;
    Circle circle;
    float from_centre = 0;
};

// Bodies are grouped in shells of this width round the target; the last
// shell takes every body beyond.
constexpr float shell_width = 0.5f;
constexpr std::size_t shell_count = 64;

struct Crowd {
    // Where the target stands, the square of buckets the bodies are gathered
    // from, and the unit struck, which is not among them.
    Around around;
    // The bodies whose distance from the centre is not a number first
    // (`unsorted` of them), then the rest shell by shell outwards. Within a
    // shell they keep the index's order: the searches' tests are yes or no
    // per body, so their order changes no answer.
    std::vector<Body> bodies;
    std::size_t unsorted = 0;
    // The largest body radius; infinite when one is not a number.
    float largest = 0;
    std::vector<Claim> claims;

    // The standing bodies and the claims round the target at `where`, as
    // the plain rule filters them before it looks at the attacker. `scratch`
    // and `order` are the caller's, so that their storage serves many
    // targets.
    static Crowd gather(const Bodies& all, const state::Target& target, const fight::targets::Footprint& where,
                        std::vector<Body>& scratch, std::vector<std::uint32_t>& order);

    // Hands `fn` the bodies a list with this cutoff must weigh: the rest lie
    // in shells that start past it (past it only by a sum that is a number),
    // and the rest of the last shell is left to the list's own filter, which
    // no body past the cutoff passes.
    template <class Fn>
    void each_within(float cutoff, Fn&& fn) const {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (i >= unsorted && bodies[i].shell > cutoff) break;
            fn(bodies[i]);
        }
    }

    // Hands `fn` every body that may keep an attacker of body `radius` off
    // a point `reach` from the centre: the bodies among the places every
    // search of that ring weighs.
    template <class Fn>
    void each_near_body(float reach, float radius, Fn&& fn) const {
        const NearPoints points(around.centre, reach, radius);
        each_within(points.cutoff(largest), [&](const Body& b) {
            if (points.keeps_at(b.from_centre, b.circle.radius)) fn(b);
        });
    }

    // Hands `fn` every claimed spot on the melee ring `ring`.
    template <class Fn>
    void each_claim_on(float ring, Fn&& fn) const {
        for (const Claim& claim : claims)
            if (std::fabs(claim.from_centre - ring) <= 0.3f) fn(claim);
    }

    // The obstacles of the way test for an attacker of rings `r` walking
    // from `start` to points of those rings (`NearWays`), but for those
    // `skip(id)` names, into `out` (cleared first).
    template <class Skip>
    void obstacles_into(Vec2 start, const Rings& r, const Skip& skip, std::vector<Circle>& out) const {
        const NearWays ways(start, around.centre, way_reach(r), r.radius);
        out.clear();
        each_within(ways.cutoff(largest), [&](const Body& b) {
            if (!skip(b.id) && ways.keeps(b.at, b.circle.radius)) out.push_back(b.circle);
        });
    }
};

}  // namespace sim::systems::melee
