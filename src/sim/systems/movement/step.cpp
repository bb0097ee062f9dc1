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
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/pathing/flow_field.h"
#include "sim/systems/movement/march.h"
#include "sim/systems/movement/movement.h"

namespace sim::systems::movement {

namespace {

using state::Order;

// map::geometry::dot, inlined for the neighbour loops: the same expression.
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// map::geometry::length, inlined for the neighbour loops: the same expression.
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Whether two points lie at least `d` apart along x or y; a cheap test that
// lets the disc loops skip far discs before measuring. NaN never skips.
bool apart(Vec2 a, Vec2 b, float d) { return std::abs(a.x - b.x) >= d || std::abs(a.y - b.y) >= d; }
bool is_zero(Vec2 v) { return v.x == 0.0f && v.y == 0.0f; }

// `std::nextafter(v, -inf)` and `std::nextafter(v, inf)`, read off the bits
// for a finite non-zero float: each unit asks four times a step.
float next_down(float v) {
    if (!std::isfinite(v) || v == 0.0f) return std::nextafter(v, -std::numeric_limits<float>::infinity());
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return std::bit_cast<float>(v > 0.0f ? bits - 1 : bits + 1);
}
float next_up(float v) {
    if (!std::isfinite(v) || v == 0.0f) return std::nextafter(v, std::numeric_limits<float>::infinity());
    const auto bits = std::bit_cast<std::uint32_t>(v);
    return std::bit_cast<float>(v > 0.0f ? bits + 1 : bits - 1);
}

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

// A bound that every neighbour's distance reaches once either axis gap
// does; none when such a test is not sound: radii not all plain, or a bound
// outside [1, 1e6] where the factor below might not cover the rounding of
// the square root.
//
// Why it is sound: with thr >= 1 and q = thr * 1.001 rounded, |dx| >= q
// gives dx * dx >= q * q (1 - 2^-24) after rounding, adding dy * dy >= 0
// keeps it, and the root is then at least q (1 - 2^-24) > thr, which rounds
// to no less than thr. A NaN axis is never judged by it.
std::optional<float> far_bound(const Context& ctx, float ru, float step_len) {
    if (!ctx.plain_radii || !(std::abs(step_len) < 1000.0f && std::abs(ru) < 1000.0f)) return std::nullopt;
    const float thr = (ru + ctx.max_radius) + (2.0f * std::abs(step_len) + 1.0f);
    if (!(thr >= 1.0f && thr <= 1e6f)) return std::nullopt;
    return thr * 1.001f;
}

// Fills `ctx.neighbours` and `ctx.distances`: the units the index lists
// near p (every unit of the buckets round it but u itself), ascending id,
// each with its distance from p; when the step is plain, those that stand
// too far for any neighbour loop are left out.
//
// The index is walked unsorted and only the units kept are sorted: leaving
// units out of a sorted list keeps the order of the others, so this gives
// the same list as sorting first. Far units are told by a cheap axis test
// (`far_bound`) before their entry is even looked up.
void gather_neighbours(const Context& ctx, const state::Unit& u, Vec2 p, float ru, float step_len) {
    auto& found = ctx.gathered;
    found.clear();
    const bool trim = std::abs(step_len) < 1000.0f && std::abs(ru) < 1000.0f;
    const float slack = 2.0f * std::abs(step_len) + 1.0f;
    const std::optional<float> far = far_bound(ctx, ru, step_len);
    const float q = far.value_or(0.0f);
    // With the fine cells, only the cells that can hold a unit the axis
    // test lets through are read. Such a unit lies strictly within q of p
    // on both axes; the box edges are rounded outward, and cells grow with
    // the coordinate, so its cell lies in the box's range of cells. It must
    // also be one the index lists: in a bucket of the square round p's.
    if (far && !ctx.fine.empty() && std::abs(p.x) <= 1e6f && std::abs(p.y) <= 1e6f) {
        // The index's square of buckets, as fine cells: a 1 m cell lies in
        // the 4 m bucket floor(cell / 4), both being floors of exact
        // quotients of the same coordinate, so the square's cells are a
        // range on each axis and no entry's bucket need be asked.
        const std::int64_t n = core::num::sat_cast<std::int32_t>(std::ceil((ru + 2.0f) * 0.25f));
        const spatial::BucketKey centre = spatial::bucket_of(p);
        const std::int64_t cx0 = std::max({std::int64_t{Context::fine_cell(next_down(p.x - q))}, ctx.fine_x,
                                           4 * (std::int64_t{centre.x} - n)});
        const std::int64_t cx1 = std::min({std::int64_t{Context::fine_cell(next_up(p.x + q))},
                                           ctx.fine_x + ctx.fine_w - 1, 4 * (std::int64_t{centre.x} + n) + 3});
        const std::int64_t cy0 = std::max({std::int64_t{Context::fine_cell(next_down(p.y - q))}, ctx.fine_y,
                                           4 * (std::int64_t{centre.y} - n)});
        const std::int64_t cy1 = std::min({std::int64_t{Context::fine_cell(next_up(p.y + q))},
                                           ctx.fine_y + ctx.fine_h - 1, 4 * (std::int64_t{centre.y} + n) + 3});
        for (std::int64_t y = cy0; y <= cy1 && cx0 <= cx1 && n >= 0; ++y) {
            const std::size_t row = static_cast<std::size_t>((y - ctx.fine_y) * ctx.fine_w - ctx.fine_x);
            const std::uint32_t begin = ctx.fine_start[row + static_cast<std::size_t>(cx0)];
            const std::uint32_t end = ctx.fine_start[row + static_cast<std::size_t>(cx1) + 1];
            for (std::uint32_t k = begin; k < end; ++k) {
                const Context::Fine& f = ctx.fine[k];
                const float ax = std::abs(f.position.x - p.x);
                const float ay = std::abs(f.position.y - p.y);
                if (ax >= q || ay >= q) continue;  // both finite here
                if (f.id == u.id) continue;
                const float dist = length(f.position - p);
                if (dist >= (ru + f.radius) + slack) continue;  // trim holds: `far` implies it
                found.push_back({f.id, &ctx.entries[f.entry], dist});
            }
        }
    } else {
    ctx.index.visit(p, ru + 2.0f, [&](ids::UnitId id, const state::Unit&, Vec2 at) {
        if (id == u.id) return;
        if (far) {
            const float ax = std::abs(at.x - p.x);
            const float ay = std::abs(at.y - p.y);
            if ((ax >= q || ay >= q) && !std::isnan(ax) && !std::isnan(ay)) return;
        }
        const Context::Entry* e = ctx.find(id);
        if (!e) return;
        const float dist = length(e->position - p);
        if (trim && std::abs(e->radius) < 1000.0f && dist >= (ru + e->radius) + slack) return;
        found.push_back({id, e, dist});
    });
    }
    const auto by_id = [](const Context::Near& a, const Context::Near& b) { return a.id < b.id; };
    if (found.size() <= 24) {
        for (std::size_t i = 1; i < found.size(); ++i) {
            const Context::Near v = found[i];
            std::size_t j = i;
            for (; j > 0 && by_id(v, found[j - 1]); --j) found[j] = found[j - 1];
            found[j] = v;
        }
    } else {
        std::sort(found.begin(), found.end(), by_id);
    }
    auto& nbrs = ctx.neighbours;
    auto& dists = ctx.distances;
    nbrs.clear();
    dists.clear();
    for (const Context::Near& n : found) {
        nbrs.push_back(n.entry);
        dists.push_back(n.dist);
    }
}

void build_fine(Context& c) {
    if (c.entries.empty()) return;
    std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const Vec2 at = c.entries[i].position;
        if (!(std::abs(at.x) <= 1e6f && std::abs(at.y) <= 1e6f)) return;
        const std::int64_t x = Context::fine_cell(at.x);
        const std::int64_t y = Context::fine_cell(at.y);
        if (i == 0) {
            x0 = x1 = x;
            y0 = y1 = y;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    const std::int64_t w = x1 - x0 + 1;
    const std::int64_t h = y1 - y0 + 1;
    if (w * h > 16 * static_cast<std::int64_t>(c.entries.size()) + 65536) return;
    c.fine_x = x0;
    c.fine_y = y0;
    c.fine_w = w;
    c.fine_h = h;
    const auto cell_of = [&](Vec2 at) {
        return static_cast<std::size_t>((Context::fine_cell(at.y) - y0) * w + (Context::fine_cell(at.x) - x0));
    };
    c.fine_start.assign(static_cast<std::size_t>(w * h) + 1, 0);
    for (const Context::Entry& e : c.entries) ++c.fine_start[cell_of(e.position) + 1];
    for (std::size_t i = 1; i < c.fine_start.size(); ++i) c.fine_start[i] += c.fine_start[i - 1];
    c.fine.resize(c.entries.size());
    std::vector<std::uint32_t> next(c.fine_start.begin(), c.fine_start.end() - 1);
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const Context::Entry& e = c.entries[i];
        c.fine[next[cell_of(e.position)]++] =
            Context::Fine{e.position, e.radius, e.unit->id, static_cast<std::uint32_t>(i)};
    }
}

// Fills `ctx.disc_near` with the discs, ascending index, that the contact
// and shove loops of a step at p with this radius and velocity length may
// act on. Both skip a disc once `apart` holds for a distance of at most
// ((ru + radius) + vlen) + 1 (the shove's (radius + ru) + 1 is no more, as
// vlen >= 0), so at most q = ((ru + largest radius) + vlen) + 1. A disc
// whose centre x lies below the rounded-down p.x - q or above the
// rounded-up p.x + q stands more than q off on x, and its rounded gap is
// still at least q: it is left out. Anything not plain weighs every disc.
void near_discs(const Context& ctx, Vec2 p, float ru, float vlen) {
    auto& out = ctx.disc_near;
    out.clear();
    const bool plain = !ctx.disc_order.empty() && std::abs(p.x) <= 1e6f && std::abs(p.y) <= 1e6f &&
                       std::abs(ru) <= 1e6f && vlen >= 0.0f && vlen <= 1e6f;
    if (!plain) {
        for (std::uint32_t i = 0; i < ctx.discs.size(); ++i) out.push_back(i);
        return;
    }
    const float q = ((ru + ctx.disc_radius) + vlen) + 1.0f;
    const float lo = next_down(p.x - q);
    const float hi = next_up(p.x + q);
    auto it = std::lower_bound(ctx.disc_order.begin(), ctx.disc_order.end(), lo,
                               [](const std::pair<float, std::uint32_t>& d, float v) { return d.first < v; });
    for (; it != ctx.disc_order.end() && it->first <= hi; ++it) out.push_back(it->second);
    std::sort(out.begin(), out.end());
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
    bool plain_discs = true;
    for (std::size_t i = 0; i < c.discs.size(); ++i) {
        const Disc& d = c.discs[i];
        if (!(std::abs(d.centre.x) <= 1e6f && std::abs(d.centre.y) <= 1e6f && std::abs(d.radius) <= 1e6f)) {
            plain_discs = false;
            break;
        }
        c.disc_order.emplace_back(d.centre.x, static_cast<std::uint32_t>(i));
        c.disc_radius = i == 0 ? d.radius : std::max(c.disc_radius, d.radius);
    }
    if (plain_discs) {
        std::sort(c.disc_order.begin(), c.disc_order.end());
    } else {
        c.disc_order.clear();
    }
    c.index = spatial::SpatialIndex::build(state.units);
    c.spans = movement::march::spans(state.units);

    // One lookup in the game data per distinct kind, and one woods share
    // per kind and owner: the share reads only the kind's forest trait and
    // the owner's hero cards.
    struct Kind {
        float radius = 0;
        std::uint8_t body = 0;
        std::uint32_t number = 0;
    };
    std::unordered_map<std::string_view, Kind, world::KindHash> kinds;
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
            c.speed_terms.push_back(rules::modifiers::speed_terms(world, state, u));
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
        e.heading = h ? map::geometry::unit_or_zero(*h - u.position) : Vec2{};
        c.entries.push_back(e);
        c.max_radius = c.entries.size() == 1 ? e.radius : core::num::fmax(c.max_radius, e.radius);
        if (!(std::abs(e.radius) < 1000.0f)) c.plain_radii = false;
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
    build_fine(c);
    c.neighbours.reserve(64);
    c.gathered.reserve(64);
    c.limits.reserve(64 + c.discs.size());
    return c;
}

Ground Context::ground(const Walker& walker, pathing::Pathing& pathing) const {
    const map::grid::Grid& grid = world->map().grid;
    const pathing::GateAccess access = passage.access(walker);
    const std::uint8_t seat = walker.seat_byte();
    const Ground ground(grid, access, seat, footprints.of(walker.body, grid.cell_m()));
    auto it = std::find_if(cleared.begin(), cleared.end(),
                           [&](const Cleared& c) { return c.seat == seat && c.access == access; });
    if (it == cleared.end()) {
        cleared.push_back(Cleared{access, seat, pathing.clearance(seat, access, ground.footprint(), [&ground] {
                                      return clearance_of(ground);
                                  })});
        it = cleared.end() - 1;
    }
    return ground.with_clearance(it->cells->data());
}

std::uint64_t SideRuns::hash(const Key& k) {
    const std::uint64_t a = (std::uint64_t{k.pivot_x} << 32) | k.pivot_y;
    const std::uint64_t b = (std::uint64_t{k.dir_x} << 32) | k.dir_y;
    const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ k.seat;
    return h ^ (h >> 29);
}

SideRuns::Scan& SideRuns::scan(const Key& key) {
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (!s.used) continue;
            std::size_t i = hash(s.key) & mask;
            while (slots_[i].used) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(key) & mask;
    for (; slots_[i].used; i = (i + 1) & mask) {
        if (slots_[i].key == key) return slots_[i].scan;
    }
    slots_[i] = Slot{key, Scan{}, true};
    ++count_;
    return slots_[i].scan;
}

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

    const std::uint16_t own = Context::owner_code(u.owner);

    // 2.
    float speed = self ? rules::modifiers::speed(ctx.speed_terms[self->terms], state, u) : rules::modifiers::speed(world, state, u);
    const Walker walker{self ? self->woods : rules::modifiers::woods_share(world, state, u), u.owner, body};
    const Ground ground = ctx.ground(walker, pathing);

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
            const Vec2 at = movement::march::reachable_spot(ground, m->second, u.slot.value_or(Vec2{}), ru, span, &ctx.side_runs);
            if (finite(at)) {
                spot = at;
                d_spot = length(p - at);
            }
        }
    }

    // 5. Step length.
    if (walks && u.pace) speed = spot ? core::num::fmin(speed, d_spot + *u.pace) : core::num::fmin(speed, *u.pace);
    const float step_len = speed * world.dt();

    // 1. Neighbours, from the state as it was when the call began, with
    // their distances: every loop below measures the same ones, and |a - b|
    // and |b - a| round alike, so one measure serves them all.
    //
    // Every neighbour loop below acts only on neighbours within the two
    // radii plus the step (at most |step_len|, and half again when giving
    // way) plus 0.3 m, so farther ones are dropped here. Only for plain
    // sizes: with huge radii or steps rounding could blur the margin, and a
    // non-finite step leaves the step length unbounded.
    auto& nbrs = ctx.neighbours;
    auto& dists = ctx.distances;
    gather_neighbours(ctx, u, p, ru, step_len);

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
            v = map::geometry::unit_or_zero(w - p) * core::num::fmin(step_len, length(p - *dest));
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
                dot(map::geometry::unit_or_zero(e->position - p), vhat) > 0.5f) {
                v = v + Vec2{v.y, -v.x} * 0.5f;
                break;
            }
        }
    }
    const float vlen = length(v);
    near_discs(ctx, p, ru, vlen);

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
        for (const std::uint32_t i : ctx.disc_near) {
            const Disc& d = ctx.discs[i];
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
    for (const std::uint32_t i : ctx.disc_near) {
        const Disc& d = ctx.discs[i];
        const float r = d.radius + ru;
        if (apart(d.centre, p, r + 1.0f)) continue;
        const float dist = length(p - d.centre);
        if (dist < r) shove = shove + away_from(p, d.centre, dist, u.id) * (r - dist);
    }

    // 12. A step that would leave the unit at no finite point leaves it be.
    Vec2 moved = slide(ground, p, p + vl + pushes + shove);
    if (!finite(moved)) moved = p;

    // 13. Progress.
    const float progress = dot(map::geometry::unit_or_zero(v), moved - p);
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
    state.marches = movement::march::advance(context, pathing);

    std::vector<Stepped> stepped;
    stepped.reserve(context.entries.size());
    for (const Context::Entry& e : context.entries) stepped.push_back(step(context, pathing, *e.unit));
    std::size_t i = 0;
    for (auto& [id, unit] : state.units) apply(unit, stepped[i++]);
    return state;
}

}  // namespace sim::systems::movement
