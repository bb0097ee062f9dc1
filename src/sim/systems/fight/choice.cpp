// What each unit attacks this tick.
#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <span>
#include <variant>

#include "core/num.h"
#include "sim/forest.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/camps/camps.h"
#include "sim/systems/fight/fight.h"

namespace sim::systems::fight {

namespace {

using data::model::unit::AttackMode;
using state::Order;
using state::Stance;
using state::Target;
using state::Unit;

float sight(const world::World& world, const Unit& unit) {
    const auto* def = world.unit_def(unit.kind);
    return def ? def->stats.los_m : 0.0f;
}

float edge_distance(const fight::targets::Profile& p, Vec2 from) { return map::geometry::length(p.position - from) - p.radius; }

// A target's profile: the tick's shared one, or none.
const fight::targets::Profile* profile_of(const Context& ctx, const Target& target) {
    const auto& shared = ctx.crowds.profile(target);
    return shared ? &*shared : nullptr;
}

// The target exists, can be attacked, belongs to another party and is not
// hidden from the unit; its profile, or none.
const fight::targets::Profile* fair(const Context& ctx, const Unit& unit, const std::optional<Target>& target) {
    if (!target) return nullptr;
    const fight::targets::Profile* p = profile_of(ctx, *target);
    if (!p || p->owner == unit.owner) return nullptr;
    if (forest::veiled(ctx.state, *target, unit.owner)) return nullptr;
    return p;
}

struct Candidate {
    float score = 0;
    state::UnitId id;  // as the index lists it
    const Unit* unit = nullptr;
};

// Enemy units within `radius` of the unit that it may go for, in no set
// order, scored by centre distance.
std::vector<Candidate> candidates(const Context& ctx, const Unit& unit, float radius,
                                  const std::optional<Target>& except) {
    std::vector<Candidate> out;
    ctx.index.visit(unit.position, radius, [&](state::UnitId id, const Unit& c, Vec2 at) {
        // Friends first: they cost no root.
        if (c.owner == unit.owner) return;
        const float d = map::geometry::length(at - unit.position);
        if (!(d <= radius)) return;
        const Target as_target = Target::unit(id);
        if (except && *except == as_target) return;
        // Veiled, as the index's unit is the state's.
        if (forest::hidden(ctx.state, c, unit.owner)) return;
        if (!camps::provokes(ctx.world, unit, c)) return;
        out.push_back(Candidate{d, id, &c});
    });
    return out;
}

// Whether a measured distance is surely below every true distance of at
// least `bound` (exact, in double): a measured distance may fall short of
// the true one by rounding only, far less than this give.
bool surely_nearer(float measured, double bound) { return static_cast<double>(measured) < bound * 0.999 - 0.01; }

// The enemies `candidates` lists with no `except`, met nearest bucket ring
// first, for as many rings as it takes to be sure of the nine nearest: enough
// for the nearest and for the eight nearest with any one enemy left out.
// Once nine are held, buckets wholly farther off than they are passed over.
// Every enemy the walk leaves out is farther than all of those nine, so
// those picks come out as from the full list.
std::vector<Candidate> nine_nearest(const Context& ctx, const Unit& unit, float radius) {
    constexpr std::size_t wanted = 9;
    std::vector<Candidate> out;
    // The `wanted` smallest scores so far, as a heap with the largest of
    // them on top: the score the stop rests on, kept as the enemies come
    // instead of picked out again after every ring.
    std::array<float, wanted> least{};
    std::size_t held = 0;
    // Far out the buckets saturate; such a walk simply runs to the end.
    const bool bounded = std::isfinite(radius) && std::fabs(unit.position.x) < 1e6f && std::fabs(unit.position.y) < 1e6f;
    // Friends are passed over by the index itself.
    const auto meet = [&](state::UnitId id, const Unit& c, Vec2 at) {
        const float d = map::geometry::length(at - unit.position);
        if (!(d <= radius)) return;
        // Veiled, as the index's unit is the state's.
        if (forest::hidden(ctx.state, c, unit.owner)) return;
        if (!camps::provokes(ctx.world, unit, c)) return;
        // A walk in a crowd meets some dozens of enemies: room for them at
        // once, but only for a walk that meets any.
        if (out.empty()) out.reserve(64);
        out.push_back(Candidate{d, id, &c});
        // Scores are distances within the radius, never NaN, so the plain
        // order is the total one.
        if (held < wanted) {
            least[held++] = d;
            std::push_heap(least.begin(), least.begin() + static_cast<std::ptrdiff_t>(held));
        } else if (d < least[0]) {
            std::pop_heap(least.begin(), least.end());
            least[wanted - 1] = d;
            std::push_heap(least.begin(), least.end());
        }
    };
    // Everyone unmet after ring k stands in a bucket outside the square of
    // rings 0..k, so at least as far off as the nearest side of that square
    // (4k m or more); the sides are whole multiples of the bucket, exact in
    // double, as is the unit's position.
    const spatial::BucketKey home = spatial::bucket_of(unit.position);
    const double px = unit.position.x;
    const double py = unit.position.y;
    const auto beyond = [&](std::int64_t k) {
        const double m = spatial::SpatialIndex::bucket_m;
        return std::min({px - m * static_cast<double>(home.x - k), m * static_cast<double>(home.x + k + 1) - px,
                         py - m * static_cast<double>(home.y - k), m * static_cast<double>(home.y + k + 1) - py});
    };
    const auto done = [&](std::int64_t k) {
        if (!bounded || held < wanted) return false;
        return surely_nearer(least[0], beyond(k));
    };
    // Nor can a bucket every point of which lies farther off than the nine
    // nearest so far hold one of the nine: its enemies are left out, within
    // a ring as well as past one. The bucket's bounds are exact in double.
    const auto far_off = [&](const spatial::BucketKey& b) {
        if (!bounded || held < wanted) return false;
        const double m = spatial::SpatialIndex::bucket_m;
        const double x0 = m * static_cast<double>(b.x);
        const double y0 = m * static_cast<double>(b.y);
        const double dx = std::max({0.0, x0 - px, px - (x0 + m)});
        const double dy = std::max({0.0, y0 - py, py - (y0 + m)});
        return surely_nearer(least[0], std::sqrt(dx * dx + dy * dy));
    };
    ctx.index.visit_rings_of_others(unit.position, radius, unit.owner, meet, done, far_off);
    return out;
}

bool below(float a, float b) { return core::num::total_cmp(a, b) < 0; }

bool excepted(const Candidate& c, const std::optional<Target>& except) {
    return except && *except == Target::unit(c.id);
}

// The enemies in sight of one unit, listed once for every question of its
// choice that needs them: the nearest, then the nearest with room among the
// eight nearest. Each question drops its own `except` from the list, which
// leaves what a search without that enemy would have found.
class Nearby {
public:
    Nearby(const Context& ctx, const Unit& unit, float radius) : ctx_(ctx), unit_(unit), radius_(radius) {}
    const std::vector<Candidate>& all() {
        if (!found_) found_ = nine_nearest(ctx_, unit_, radius_);
        return *found_;
    }

private:
    const Context& ctx_;
    const Unit& unit_;
    float radius_;
    std::optional<std::vector<Candidate>> found_;
};

std::optional<Target> nearest_of(const Context& ctx, const Unit& unit, float radius,
                                 std::span<const Candidate> found, const std::optional<Target>& except);
std::optional<Target> reachable_of(const Context& ctx, const Unit& unit, std::span<const Candidate> found,
                                   const std::optional<Target>& except);

// Units sort before structures; then by id.
bool target_before(const Target& a, const Target& b) {
    if (a.value.index() != b.value.index()) return a.value.index() < b.value.index();
    if (const auto* u = std::get_if<Target::Unit>(&a.value)) return u->id < std::get<Target::Unit>(b.value).id;
    return std::get<Target::Structure>(a.value).id < std::get<Target::Structure>(b.value).id;
}

// A melee unit that finds no room at its target turns to another enemy
// nearby that has some, when there is one.
Target with_room(const Context& ctx, const melee::Assignment& assignment, const Unit& unit, const Target& target,
                 Nearby& near) {
    if (!crowded(ctx, assignment, unit, target)) return target;
    return reachable_of(ctx, unit, near.all(), target).value_or(target);
}

std::optional<Target> aggressive(const Context& ctx, const melee::Assignment& assignment, const Unit& unit,
                                 float r) {
    Nearby near(ctx, unit, r);
    if (const auto last = fair(ctx, unit, unit.target); last && edge_distance(*last, unit.position) <= r + 4.0f) {
        Target t = *unit.target;
        // Blocked for a while on the way to it: try someone else in sight.
        if (!unit.engaged && unit.stuck_ticks >= 10) {
            if (auto other = nearest_of(ctx, unit, r, near.all(), t)) t = *other;
        }
        return with_room(ctx, assignment, unit, t, near);
    }
    if (auto t = nearest_of(ctx, unit, r, near.all(), std::nullopt)) return with_room(ctx, assignment, unit, *t, near);

    // Nothing in sight: join the fight of the nearest friend in sight.
    struct Offer {
        float score = 0;
        Target target;
    };
    std::optional<Offer> best;
    // The best offer is the least by distance, then target; no matter in
    // which order the friends are met.
    ctx.index.visit(unit.position, r, [&](state::UnitId id, const Unit& friend_, Vec2 at) {
        if (id == unit.id) return;
        const float d = map::geometry::length(at - unit.position);
        if (!(d <= r)) return;
        if (friend_.owner != unit.owner || !friend_.target) return;
        const auto p = fair(ctx, unit, friend_.target);
        if (!p || !(edge_distance(*p, unit.position) <= r + 8.0f)) return;
        const bool better = !best || below(d, best->score) ||
                            (core::num::total_cmp(d, best->score) == 0 && target_before(*friend_.target, best->target));
        if (better) best = Offer{d, *friend_.target};
    });
    if (!best) return std::nullopt;
    return with_room(ctx, assignment, unit, best->target, near);
}

// Keeps the last target, or takes the nearest in sight, while it passes
// `keeps`.
template <class Keeps>
std::optional<Target> holding(const Context& ctx, const Unit& unit, float r, Keeps keeps) {
    if (const auto last = fair(ctx, unit, unit.target); last && keeps(*last)) return unit.target;
    const auto t = acquire_except(ctx, unit, r, std::nullopt);
    if (const auto p = fair(ctx, unit, t); p && keeps(*p)) return t;
    return std::nullopt;
}

}  // namespace

std::optional<Weapon> usable_within(const world::World& world, const state::State& state, const state::Unit& unit,
                                    const fight::targets::Profile& target, float slack) {
    const auto* def = world.unit_def(unit.kind);
    if (!def) return std::nullopt;
    const float gap =
        core::num::fmax(0.0f, (map::geometry::length(unit.position - target.position) - def->stats.radius_m) - target.radius);
    const float bonus = rules::modifiers::range_bonus(world, state, unit);
    const bool shoots = forest::can_shoot(world, unit);
    for (const auto& [mode, attack] : def->stats.attacks) {
        if (mode != AttackMode::Melee && !shoots) continue;
        // A short melee reach gets a little grace.
        const float grace = attack.range_m <= 1.0f ? 0.3f : 0.0f;
        if (attack.min_range_m <= gap && gap <= ((attack.range_m + bonus) + slack) + grace)
            return Weapon{mode, &attack};
    }
    return std::nullopt;
}

namespace {

std::optional<Target> nearest_of(const Context& ctx, const Unit& unit, float radius,
                                 std::span<const Candidate> found, const std::optional<Target>& except) {
    const Candidate* best = nullptr;
    for (const Candidate& c : found) {
        if (excepted(c, except)) continue;
        // A tie goes to the smaller id.
        if (!best || below(c.score, best->score) ||
            (core::num::total_cmp(c.score, best->score) == 0 && c.id < best->id))
            best = &c;
    }
    if (best) return Target::unit(best->unit->id);
    if (unit.owner.is_neutral()) return std::nullopt;

    std::optional<Target> pick;
    float pick_score = 0;
    for (const auto& [id, s] : ctx.state.structures) {
        if (!s.standing || ids::Owner::of_seat(s.seat) == unit.owner) continue;
        const float edge = map::geometry::length(s.position - unit.position) -
                           rules::structure_def(ctx.world.data(), s.kind).radius_m;
        if (!(edge <= radius)) continue;
        if (!pick || below(edge, pick_score)) {
            pick = Target::structure(id);
            pick_score = edge;
        }
    }
    return pick;
}

std::optional<Target> reachable_of(const Context& ctx, const Unit& unit, std::span<const Candidate> found,
                                   const std::optional<Target>& except) {
    // Distance then id orders the candidates strictly (ids are unique), so
    // the first eight are the same whichever way they are picked out: here
    // by insertion into a list of the eight best so far, without copying
    // or sorting the whole list.
    constexpr std::size_t wanted = 8;
    const auto before = [](const Candidate* a, const Candidate* b) {
        const auto c = core::num::total_cmp(a->score, b->score);
        if (c != 0) return c < 0;
        return a->unit->id < b->unit->id;
    };
    std::array<const Candidate*, wanted> first{};
    std::size_t held = 0;
    for (const Candidate& c : found) {
        if (excepted(c, except)) continue;
        if (held == wanted && !before(&c, first[wanted - 1])) continue;
        std::size_t at = held < wanted ? held++ : wanted - 1;
        for (; at > 0 && before(&c, first[at - 1]); --at) first[at] = first[at - 1];
        first[at] = &c;
    }
    for (std::size_t i = 0; i < held; ++i) {
        const Target t = Target::unit(first[i]->unit->id);
        if (has_room(ctx, unit, t)) return t;
    }
    return std::nullopt;
}

}  // namespace

std::optional<state::Target> acquire_except(const Context& ctx, const state::Unit& unit, float radius,
                                            const std::optional<state::Target>& except) {
    return nearest_of(ctx, unit, radius, candidates(ctx, unit, radius, except), except);
}

std::optional<state::Target> reachable_near(const Context& ctx, const state::Unit& unit, float radius,
                                            const std::optional<state::Target>& except) {
    const std::vector<Candidate> found = candidates(ctx, unit, radius, except);
    return reachable_of(ctx, unit, found, except);
}

bool crowded(const Context& ctx, const melee::Assignment& assignment, const state::Unit& unit,
             const state::Target& target) {
    if (unit.engaged || !melee::melee_reach(ctx.world, unit)) return false;
    if (const auto it = assignment.find(unit.id); it != assignment.end() && it->second.target == target)
        return std::holds_alternative<melee::Slot::Wait>(it->second.slot.value);
    return !ctx.crowds.profile(target) || !ctx.crowds.open_spot(unit, target);
}

bool has_room(const Context& ctx, const state::Unit& unit, const state::Target& target) {
    return ctx.crowds.open_spot(unit, target).has_value();
}

Choice pick_target(const Context& ctx, const melee::Assignment& assignment, const state::Unit& unit) {
    const float r = sight(ctx.world, unit);
    const Order& order = unit.order;

    if (std::holds_alternative<Order::Move>(order.value) || std::holds_alternative<Order::Repair>(order.value))
        return Choice{order, std::nullopt};

    if (const auto* ordered = std::get_if<Order::Attack>(&order.value)) {
        const Target t = ordered->target;
        const fight::targets::Profile* p = profile_of(ctx, t);
        if (!p || p->owner == unit.owner || forest::veiled(ctx.state, t, unit.owner)) {
            // The target is gone, a friend or out of sight: go on to where
            // the unit was heading, fighting on the way.
            if (unit.goal && map::geometry::length(*unit.goal - unit.position) > 1.0f) {
                Unit onward = unit;
                onward.order = Order{Order::AttackMove{*unit.goal}};
                onward.target.reset();
                return pick_target(ctx, assignment, onward);
            }
            return Choice{Order{Order::Idle{}}, std::nullopt};
        }
        // Already fighting something else close by: keep at it.
        if (unit.target && *unit.target != t) {
            if (const auto last = fair(ctx, unit, unit.target); last && edge_distance(*last, unit.position) <= r + 4.0f)
                return Choice{order, unit.target};
        }
        Nearby near(ctx, unit, r);
        return Choice{order, with_room(ctx, assignment, unit, t, near)};
    }

    if (std::holds_alternative<Order::AttackMove>(order.value) || unit.stance == Stance::Aggressive)
        return Choice{order, aggressive(ctx, assignment, unit, r)};

    if (unit.stance == Stance::Defensive) {
        const Vec2 guard = unit.post.value_or(unit.position);
        return Choice{order, holding(ctx, unit, r, [&](const fight::targets::Profile& p) {
                          return edge_distance(p, guard) <= 12.0f;
                      })};
    }
    return Choice{order, holding(ctx, unit, r, [&](const fight::targets::Profile& p) {
                      return usable_within(ctx.world, ctx.state, unit, p, 0.0f).has_value();
                  })};
}

}  // namespace sim::systems::fight
