// The per-tick step of every unit: arrival, walking toward a waypoint,
// giving way, contact limits, pushing apart, sliding and giving up.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/geometry.h"
#include "sim/modifiers.h"
#include "sim/pathing/flow_field.h"
#include "sim/systems/march.h"
#include "sim/systems/movement.h"

namespace sim::systems::movement {

namespace {

using state::Order;

// geometry::dot, inlined for the neighbour loops: the same expression.
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// geometry::length, inlined for the neighbour loops: the same expression.
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Whether two points lie at least `d` apart along x or y; a cheap test that
// lets the disc loops skip far discs before measuring. NaN never skips.
bool apart(Vec2 a, Vec2 b, float d) { return std::abs(a.x - b.x) >= d || std::abs(a.y - b.y) >= d; }
bool is_zero(Vec2 v) { return v.x == 0.0f && v.y == 0.0f; }

constexpr std::uint32_t no_slot = std::numeric_limits<std::uint32_t>::max();

// The point of a Move or AttackMove order.
std::optional<Vec2> order_point(const Order& order) {
    if (const auto* m = std::get_if<Order::Move>(&order.value)) return m->to;
    if (const auto* a = std::get_if<Order::AttackMove>(&order.value)) return a->to;
    return std::nullopt;
}

// Where a unit heads: its goal, else the point of its order.
std::optional<Vec2> heading_point(const state::Unit& u) {
    if (u.goal) return u.goal;
    return order_point(u.order);
}

// Each unit's own way out of an exact overlap, fixed by its id.
Vec2 fixed_direction(ids::UnitId id) {
    const float angle = static_cast<float>(id.value) * 2.399963f;
    return {std::cos(angle), std::sin(angle)};
}

// (p - from) / dist, or the unit's fixed direction when the two coincide.
Vec2 away_from(Vec2 p, Vec2 from, float dist, ids::UnitId id) {
    if (dist > 0.0001f) {
        const Vec2 d = p - from;
        return {d.x / dist, d.y / dist};
    }
    return fixed_direction(id);
}

// The structure whose own ground may block a walker's last stretch: the
// structure it attacks, else the one it repairs, when that one exists.
const state::Structure* approached(const state::State& state, const state::Unit& u) {
    const auto find = [&](ids::StructureId id) -> const state::Structure* {
        const auto it = state.structures.find(id);
        return it == state.structures.end() ? nullptr : &it->second;
    };
    if (u.target) {
        if (const auto* s = std::get_if<state::Target::Structure>(&u.target->value)) {
            if (const state::Structure* found = find(s->id)) return found;
        }
    }
    if (const auto* r = std::get_if<Order::Repair>(&u.order.value)) return find(r->structure);
    return nullptr;
}

}  // namespace

Context Context::build(const world::World& world, const state::State& state, const Passage& passage) {
    Context c;
    c.world = &world;
    c.state = &state;
    c.passage = passage;
    for (const auto& [id, s] : state.structures) {
        if (s.standing && s.kind != state::StructureKind::Gate) {
            c.discs.push_back({s.position, structure_radius(world, s.kind)});
        }
    }
    c.index = spatial::SpatialIndex::build(state.units);
    c.spans = march::spans(state.units);

    // One lookup in the game data per distinct kind, and one woods share
    // per kind and owner: the share reads only the kind's forest trait and
    // the owner's hero cards.
    struct Kind {
        float radius = 0;
        std::uint8_t body = 0;
        std::uint32_t number = 0;
    };
    std::unordered_map<std::string_view, Kind> kinds;
    // Speed terms likewise: they read the kind and the owner's seat only.
    std::unordered_map<std::uint64_t, std::uint32_t> terms;
    c.entries.reserve(state.units.size());
    for (const auto& [id, u] : state.units) {
        auto [it, fresh] = kinds.try_emplace(u.kind);
        if (fresh) {
            const float r = world.unit_radius(u.kind);
            it->second = {r, pathing::body_class(r), static_cast<std::uint32_t>(kinds.size() - 1)};
        }
        const std::uint16_t owner = owner_code(u.owner);
        auto [w, first] = terms.try_emplace((std::uint64_t{it->second.number} << 16) | owner);
        if (first) {
            w->second = static_cast<std::uint32_t>(c.speed_terms.size());
            c.speed_terms.push_back(modifiers::speed_terms(world, state, u));
        }
        const std::optional<Vec2> h = heading_point(u);
        Entry e;
        e.unit = &u;
        e.radius = it->second.radius;
        e.body = it->second.body;
        e.engaged = u.engaged;
        e.owner = owner;
        e.position = u.position;
        e.woods = c.speed_terms[w->second].woods;
        e.terms = w->second;
        e.heading = h ? geometry::unit_or_zero(*h - u.position) : Vec2{};
        c.entries.push_back(e);
    }
    if (!c.entries.empty()) {
        const std::uint64_t first = c.entries.front().unit->id.value;
        const std::uint64_t range = std::uint64_t{c.entries.back().unit->id.value} - first + 1;
        // Ids are handed out consecutively, so a dense table is usually
        // small; a sparse one falls back to a binary search.
        if (range <= 4 * std::uint64_t{c.entries.size()} + 1024) {
            c.first_id = static_cast<std::uint32_t>(first);
            c.slot_of.assign(static_cast<std::size_t>(range), no_slot);
            for (std::size_t i = 0; i < c.entries.size(); ++i) {
                c.slot_of[c.entries[i].unit->id.value - c.first_id] = static_cast<std::uint32_t>(i);
            }
        }
    }
    c.neighbours.reserve(64);
    c.near_cache.reserve(c.entries.size());
    c.limits.reserve(64 + c.discs.size());
    return c;
}

Ground Context::ground(const Walker& walker) const {
    const map::grid::Grid& grid = world->map().grid;
    const pathing::GateAccess access = passage.access(walker);
    const std::uint8_t seat = walker.seat_byte();
    const std::span<const map::grid::Cell> foot = footprints.of(walker.body, grid.cell_m());
    if (foot.empty()) return Ground(grid, access, seat, foot);
    auto it = std::find_if(memos.begin(), memos.end(),
                           [&](const Memo& m) { return m.seat == seat && m.access == access; });
    if (it == memos.end()) {
        memos.push_back(Memo{access, seat, std::vector<std::uint8_t>(std::size_t{grid.side()} * grid.side(), 0)});
        it = memos.end() - 1;
    }
    return Ground(grid, access, seat, foot, it->cells.data());
}

std::size_t SideRuns::KeyHash::operator()(const Key& k) const {
    const std::uint64_t a = (std::uint64_t{k.pivot_x} << 32) | k.pivot_y;
    const std::uint64_t b = (std::uint64_t{k.dir_x} << 32) | k.dir_y;
    const std::uint64_t c = (std::uint64_t{k.samples} << 8) | k.seat;
    return std::hash<std::uint64_t>{}((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ c);
}

const std::optional<float>* SideRuns::find(const Key& key) const {
    const auto it = runs_.find(key);
    return it == runs_.end() ? nullptr : &it->second;
}

void SideRuns::add(const Key& key, std::optional<float> run) { runs_.emplace(key, run); }

const Context::Entry* Context::find(ids::UnitId id) const {
    if (!slot_of.empty()) {
        if (id.value < first_id) return nullptr;
        const std::uint64_t i = std::uint64_t{id.value} - first_id;
        if (i >= slot_of.size() || slot_of[i] == no_slot) return nullptr;
        return &entries[slot_of[i]];
    }
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const Entry& e, ids::UnitId v) { return e.unit->id < v; });
    if (it == entries.end() || it->unit->id != id) return nullptr;
    return &*it;
}

float weight(float radius, const state::Unit& unit, bool other_owner) {
    float factor;
    if (unit.engaged) {
        factor = 16.0f;
    } else if (order_point(unit.order) || unit.goal) {
        factor = other_owner ? 1.0f : 4.0f;
    } else {
        // An idle unit stands firm against foes and gives way to friends.
        factor = other_owner ? 16.0f : 1.0f;
    }
    return radius * radius * factor;
}

float weight(const world::World& world, const state::Unit& unit, bool other_owner) {
    return weight(world.unit_radius(unit.kind), unit, other_owner);
}

bool yields_to(const state::Unit& unit, const state::Unit& other) {
    if (other.owner != unit.owner || other.engaged) return true;
    if (!unit.goal || !unit.target || !other.target || !(*unit.target == *other.target)) return false;
    return length(other.position - *unit.goal) < length(unit.position - *unit.goal);
}

Stepped step(const Context& ctx, pathing::Pathing& pathing, const state::Unit& u) {
    const world::World& world = *ctx.world;
    const state::State& state = *ctx.state;
    const Vec2 p = u.position;

    const Context::Entry* self = ctx.find(u.id);
    if (self && self->unit != &u) self = nullptr;  // a unit from elsewhere: look its kind up
    const float ru = self ? self->radius : world.unit_radius(u.kind);
    const std::uint8_t body = self ? self->body : pathing::body_class(ru);

    // 1. Neighbours, from the state as it was when the call began.
    auto& nbrs = ctx.neighbours;
    nbrs.clear();
    {
        const float query = ru + 2.0f;
        const spatial::BucketKey b = spatial::bucket_of(p);
        const auto [at, fresh] =
            ctx.near_cache.try_emplace(Context::NearKey{b.x, b.y, std::bit_cast<std::uint32_t>(query)});
        if (fresh) {
            ctx.index.near_into(p, query, ctx.near_ids);
            const auto begin = static_cast<std::uint32_t>(ctx.near_pool.size());
            for (const ids::UnitId id : ctx.near_ids) {
                if (const Context::Entry* e = ctx.find(id)) ctx.near_pool.push_back(e);
            }
            at->second = {begin, static_cast<std::uint32_t>(ctx.near_pool.size())};
        }
        for (std::uint32_t i = at->second.first; i < at->second.second; ++i) {
            if (ctx.near_pool[i]->unit->id != u.id) nbrs.push_back(ctx.near_pool[i]);
        }
    }
    // Every loop below measures the same distances; |a - b| and |b - a|
    // round alike, so one measure serves them all.
    auto& dists = ctx.distances;
    dists.clear();
    for (const Context::Entry* e : nbrs) dists.push_back(length(e->position - p));
    const std::uint16_t own = Context::owner_code(u.owner);

    // 2.
    float speed = self ? modifiers::speed(ctx.speed_terms[self->terms], state, u) : modifiers::speed(world, state, u);
    const Walker walker{self ? self->woods : modifiers::woods_share(world, state, u), u.owner, body};
    const Ground ground = ctx.ground(walker);

    // 3.
    const std::optional<Vec2> order_at = order_point(u.order);
    const bool walks = order_at && !u.goal;

    // 4. March spot.
    std::optional<Vec2> spot;
    float d_spot = 0.0f;
    if (walks && u.march && u.in_formation) {
        const auto m = state.marches.find(*u.march);
        if (m != state.marches.end() && length(m->second.pivot - m->second.destination) > 0.01f) {
            const auto s = ctx.spans.find(*u.march);
            const float span = s == ctx.spans.end() ? 0.0f : s->second;
            const Vec2 at = march::reachable_spot(ground, m->second, u.slot.value_or(Vec2{}), ru, span, &ctx.side_runs);
            if (finite(at)) {
                spot = at;
                d_spot = length(p - at);
            }
        }
    }

    // 5. Step length.
    if (walks && u.pace) speed = spot ? core::num::fmin(speed, d_spot + *u.pace) : core::num::fmin(speed, *u.pace);
    const float step_len = speed * world.dt();

    // Every neighbour loop below acts only on neighbours within the two
    // radii plus the step (at most |step_len|, and half again when giving
    // way) plus 0.3 m, so farther ones are dropped once here; order is kept.
    // Only for plain sizes: with huge radii or steps rounding could blur the
    // margin, and a non-finite step leaves the step length unbounded.
    if (std::abs(step_len) < 1000.0f && std::abs(ru) < 1000.0f) {
        const float slack = 2.0f * std::abs(step_len) + 1.0f;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < nbrs.size(); ++i) {
            const float er = nbrs[i]->radius;
            if (std::abs(er) < 1000.0f && dists[i] >= (ru + er) + slack) continue;
            nbrs[kept] = nbrs[i];
            dists[kept] = dists[i];
            ++kept;
        }
        nbrs.resize(kept);
        dists.resize(kept);
    }

    Order order = u.order;
    bool finished = false;
    bool arrived = false;
    Vec2 v{};

    // 6. Arrival. An order to a point that is not finite cannot be walked:
    // it ends where the unit stands.
    if (walks) {
        const Vec2 target = *order_at;
        if (!finite(target)) {
            arrived = true;
        } else {
            const float dist = length(p - target);
            if (u.in_formation) {
                arrived = dist <= 0.25f;
            } else {
                arrived = dist <= 1.0f;
                if (!arrived && dist < 12.0f) {
                    for (std::size_t i = 0; i < nbrs.size(); ++i) {
                        const Context::Entry* e = nbrs[i];
                        if (e->owner != own) continue;
                        const state::Unit& n = *e->unit;
                        if (!std::holds_alternative<Order::Idle>(n.order.value) || n.target) continue;
                        if (length(e->position - target) < dist && e->radius + ru + 0.3f > dists[i]) {
                            arrived = true;
                            break;
                        }
                    }
                }
            }
        }
        if (arrived) {
            order = Order{Order::Idle{}};
            finished = true;
        }
    }

    // 7. Walking.
    if (!arrived && !u.engaged) {
        std::optional<Vec2> dest = u.goal ? u.goal : spot ? spot : walks ? order_at : std::nullopt;
        if (dest && finite(*dest)) {
            std::optional<float> tolerance;
            if (u.goal) {
                if (const state::Structure* s = approached(state, u)) tolerance = structure_radius(world, s->kind) + 1.5f;
            }
            const Vec2 path_goal =
                !u.goal && spot && u.march_goal && finite(*u.march_goal) ? *u.march_goal : *dest;
            const Vec2 w = waypoint(world, pathing, ground, tolerance, p, *dest, path_goal);
            v = geometry::unit_or_zero(w - p) * core::num::fmin(step_len, length(p - *dest));
        }
    }

    // 8. Giving way head-on: both walkers of a pair step to their right.
    if (!is_zero(v)) {
        const float vlen = length(v);
        const Vec2 vhat{v.x / vlen, v.y / vlen};
        for (std::size_t i = 0; i < nbrs.size(); ++i) {
            const Context::Entry* e = nbrs[i];
            if (e->owner != own || e->engaged) continue;
            const Vec2 nh = e->heading;
            if (is_zero(nh)) continue;
            if (dot(nh, vhat) < -0.3f && dists[i] - ru - e->radius < vlen + 0.1f &&
                dot(geometry::unit_or_zero(e->position - p), vhat) > 0.5f) {
                v = v + Vec2{v.y, -v.x} * 0.5f;
                break;
            }
        }
    }
    const float vlen = length(v);

    // 9. Contact limits. With no velocity there is nothing to limit.
    Vec2 vl = v;
    if (!is_zero(v)) {
        auto& limits = ctx.limits;
        limits.clear();
        const auto record = [&](Vec2 centre, float other_radius) {
            const Vec2 d = centre - p;
            const float dl = length(d);
            const float gap = core::num::fmax(dl - ru - other_radius, 0.0f);
            if (vlen + 0.1f > gap) limits.push_back({dl == 0.0f ? Vec2{} : Vec2{d.x / dl, d.y / dl}, gap});
        };
        for (std::size_t i = 0; i < nbrs.size(); ++i) {
            const Context::Entry* e = nbrs[i];
            // yields_to's first test, answered from the entry.
            if (!(e->owner != own || e->engaged || yields_to(u, *e->unit))) continue;
            const float dl = dists[i];
            const float gap = core::num::fmax(dl - ru - e->radius, 0.0f);
            if (vlen + 0.1f > gap) {
                const Vec2 d = e->position - p;
                limits.push_back({dl == 0.0f ? Vec2{} : Vec2{d.x / dl, d.y / dl}, gap});
            }
        }
        // A disc this far off has a gap wider than the step.
        for (const Disc& d : ctx.discs) {
            if (!apart(d.centre, p, ru + d.radius + vlen + 1.0f)) record(d.centre, d.radius);
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const Context::Limit& l : limits) {
                const float along = dot(vl, l.normal);
                if (along > l.gap) vl = vl - l.normal * (along - l.gap);
            }
        }
    }

    // 10. Pushing apart, capped at the longest single push.
    Vec2 pushes{};
    float longest = 0.0f;
    for (std::size_t i = 0; i < nbrs.size(); ++i) {
        const Context::Entry* e = nbrs[i];
        const float dist = dists[i];
        const float reach = e->radius + ru - 0.05f;
        if (!(dist < reach)) continue;
        const bool other = e->owner != own;
        const float wu = weight(ru, u, other);
        const float wn = weight(e->radius, *e->unit, other);
        const Vec2 dir = away_from(p, e->position, dist, u.id);
        const Vec2 scaled = dir * (reach - dist) * 0.5f * wn;
        const float total = wu + wn;
        const Vec2 push{scaled.x / total, scaled.y / total};
        pushes = pushes + push;
        longest = core::num::fmax(longest, length(push));
    }
    if (const float sum = length(pushes); sum > longest) pushes = pushes * (longest / sum);

    // 11. Structures push fully.
    Vec2 shove{};
    for (const Disc& d : ctx.discs) {
        const float r = d.radius + ru;
        if (apart(d.centre, p, r + 1.0f)) continue;
        const float dist = length(p - d.centre);
        if (dist < r) shove = shove + away_from(p, d.centre, dist, u.id) * (r - dist);
    }

    // 12. A step that would leave the unit at no finite point leaves it be.
    Vec2 moved = slide(ground, p, p + vl + pushes + shove);
    if (!finite(moved)) moved = p;

    // 13. Progress.
    const float progress = dot(geometry::unit_or_zero(v), moved - p);
    std::uint32_t stuck = 0.2f * vlen > progress
                              ? (u.stuck_ticks == std::numeric_limits<std::uint32_t>::max() ? u.stuck_ticks
                                                                                              : u.stuck_ticks + 1)
                              : 0;
    if (vlen < 0.5f * step_len) stuck = 0;

    // 14.
    bool foe_touch = false;
    for (std::size_t i = 0; i < nbrs.size(); ++i) {
        const Context::Entry* e = nbrs[i];
        if (e->owner != own && e->radius + ru + 0.2f > dists[i]) {
            foe_touch = true;
            break;
        }
    }

    // 15. Giving up.
    if (!finished && order_at && stuck >= 41 &&
        (foe_touch || length(moved - *order_at) < 12.0f || stuck >= 161) && !u.goal) {
        order = Order{Order::Idle{}};
        stuck = 0;
        finished = true;
    }

    return Stepped{moved, std::move(order), stuck, finished};
}

void apply(state::Unit& unit, const Stepped& stepped) {
    unit.position = stepped.position;
    unit.order = stepped.order;
    unit.stuck_ticks = stepped.stuck;
    if (stepped.finished) {
        unit.in_formation = false;
        unit.march_goal.reset();
        unit.pace.reset();
        unit.march.reset();
        if (!unit.owner.is_neutral()) unit.post = stepped.position;
    }
}

state::Unit step_unit(const Context& context, pathing::Pathing& pathing, const state::Unit& unit) {
    state::Unit out = unit;
    apply(out, step(context, pathing, unit));
    return out;
}

state::State advance(const world::World& world, pathing::Pathing& pathing, state::State state) {
    const Passage passage = Passage::from_state(world, state);
    // The units do not change until the end, so the context can be made
    // before the marches advance; the steps then see the advanced marches.
    const Context context = Context::build(world, state, passage);
    state.marches = march::advance(context, pathing);

    std::vector<Stepped> stepped;
    stepped.reserve(context.entries.size());
    for (const Context::Entry& e : context.entries) stepped.push_back(step(context, pathing, *e.unit));
    std::size_t i = 0;
    for (auto& [id, unit] : state.units) apply(unit, stepped[i++]);
    return state;
}

}  // namespace sim::systems::movement
