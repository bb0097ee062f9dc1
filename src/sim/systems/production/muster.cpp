/*
 * Finds places for new units by generating candidate offsets in a preferred order and testing them
 * against ground, structures and the owner's other units. Ring offsets serve both the spawn spot
 * and the plan of a pad without a rally point; squad offsets serve the plan of a pad with one. The
 * tests read the tick's state together with the units already made, so a caller must add each
 * finished unit, with its order set, to that list before placing the next, or two units may get
 * one place. Nothing here changes the state.
 */
#include "sim/systems/production/muster.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

#include "core/num.h"
#include "sim/map/map.h"
#include "sim/systems/movement/group.h"

namespace sim::systems::production::muster {

namespace {

using sim::map::Base;
using sim::state::Order;
using sim::state::StructureKind;

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr Vec2 north{0.0f, 1.0f};

// v / |v|, or `fallback` when that is no finite direction.
Vec2 direction_or(Vec2 v, Vec2 fallback) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // The negated test also catches NaN, which fails the comparison. A zero vector, such as from a
    // rally point on the map centre, takes the fallback.
    if (!(len > 0.0f) || !std::isfinite(len)) return fallback;
    const Vec2 d{v.x / len, v.y / len};
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return fallback;
    return d;
}

float distance(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

const Base* base_of(const World& world, std::uint8_t seat) {
    for (const Base& b : world.map().bases) {
        if (b.seat == seat) return &b;
    }
    return nullptr;
}

// A kind missing from the data counts radius 0.5 and so spacing 1.5.
float spacing_of(const World& world, const std::string& kind) { return 2.0f * world.unit_radius(kind) + 0.5f; }

float structure_radius(const World& world, StructureKind kind) {
    const auto& s = world.data().structures;
    switch (kind) {
        case StructureKind::Tower: return s.tower.radius_m;
        case StructureKind::Gate: return s.gate.radius_m;
        case StructureKind::Wonder: return s.wonder.radius_m;
        case StructureKind::Pillar: return s.pillar.radius_m;
        case StructureKind::GateTower: return s.gate_tower.radius_m;
    }
    return 0.0f;
}

// Offset (x, y) of a frame whose +y is `forward`, placed at `at`.
Vec2 turned(Vec2 at, Vec2 forward, Vec2 offset) {
    // The frame's +x is forward turned a quarter clockwise: facing north (0, 1) it is (1, 0), so
    // offset (2, -3) lands 2 east and 3 south of the point. Forward must have length 1, or the
    // block is stretched.
    return at + Vec2{forward.y, -forward.x} * offset.x + forward * offset.y;
}

bool free_place(const World& world, const Production& production, const Request& request, Vec2 point) {
    return standable(world, point) && !built_over(world, production.state, request.kind, point) &&
           !crowded(world, production, request.owner, request.kind, point);
}

// Within d of the point: where the unit stands, or where a walk it was sent
// on ends.
bool takes(const World& world, const state::Unit& unit, float r, Vec2 point) {
    // The tests below are strict, so bodies that just touch do not clash. Two units of radius 0.5
    // need 1.0 m while the spacing for that kind is 1.5, so neighbouring squad places do not block
    // each other.
    const float d = r + world.unit_radius(unit.kind);
    if (distance(unit.position, point) < d) return true;
    if (const auto* move = std::get_if<Order::Move>(&unit.order.value)) return distance(move->to, point) < d;
    if (const auto* move = std::get_if<Order::AttackMove>(&unit.order.value)) return distance(move->to, point) < d;
    return false;
}

}  // namespace

std::vector<std::vector<Vec2>> spawn_area(const World& world, std::uint8_t seat) {
    const Base* base = base_of(world, seat);
    if (base == nullptr) return {};
    // The area reaches past the ring where units appear by the body and
    // clearance margins, each added on its own.
    const float r = base->spawn_ring_m + 1.5f + 0.75f + 0.25f;
    constexpr float degree = std::numbers::pi_v<float> / 180.0f;
    std::vector<std::vector<Vec2>> out;
    out.reserve(base->spawn_pads.size());
    for (const Vec2 pad : base->spawn_pads) {
        std::vector<Vec2> outline;
        outline.reserve(24);
        for (int k = 0; k < 24; ++k) {
            // 24 steps of 15 degrees make the full turn; the first point is not repeated at the
            // end.
            const float theta = static_cast<float>(k) * 15.0f * degree;
            outline.push_back(pad + Vec2{std::cos(theta), std::sin(theta)} * r);
        }
        out.push_back(std::move(outline));
    }
    return out;
}

std::vector<Vec2> spawn_points(const World& world, std::uint8_t seat) {
    const Base* base = base_of(world, seat);
    return base == nullptr ? std::vector<Vec2>{} : base->spawn_points;
}

// The unit-less forms of the group order's ground tests: one sampling and
// one ring search serve both.
bool standable(const World& world, Vec2 point) { return movement::group::open(world, nullptr, point); }

bool in_sight(const World& world, Vec2 a, Vec2 b) { return movement::group::in_sight(world, nullptr, a, b); }

Vec2 origin(const World& world, Vec2 point) {
    return movement::group::free_spot(world, nullptr, {point, 0.0f, std::nullopt}, {}).value_or(point);
}

std::vector<Vec2> squad_cells(std::uint32_t depth, std::uint32_t across, float s) {
    std::vector<Vec2> out;
    if (depth == 0 || across == 0) return out;
    // Middle lateral positions first, the lower index on a tie.
    const float middle = (static_cast<float>(across) - 1.0f) / 2.0f;
    std::vector<std::uint32_t> order(across);
    for (std::uint32_t k = 0; k < across; ++k) order[k] = k;
    // With 3 across the middle is 1 and the order 1, 0, 2. With 2 across it is 0.5, both tie and
    // the stable sort keeps 0, 1.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return core::num::total_cmp(std::fabs(static_cast<float>(a) - middle),
                                    std::fabs(static_cast<float>(b) - middle)) < 0;
    });
    const float squad_across = 3.0f * s + 1.0f;
    const float squad_depth = 2.0f * s + 1.0f;
    // Half the block's width. For s = 1.5 and 2 across, squads are 5.5 apart and the block is 8.5
    // wide, so left is 4.25.
    const float left = 0.5f * (2.0f * s + squad_across * static_cast<float>(across - 1));
    const std::uint64_t count = std::uint64_t{depth} * across * 6;
    out.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        // g numbers the squad and f its place, three to a row. With s = 1.5 and 2 across, i = 10
        // gives g = 1 and f = 4, the offset (2.75, -1.5).
        const std::uint64_t g = i / 6;
        const std::uint64_t f = i % 6;
        const float x = static_cast<float>(f % 3) * s + static_cast<float>(order[g % across]) * squad_across - left;
        const float y = -(static_cast<float>(f / 3) * s + static_cast<float>(g / across) * squad_depth);
        out.push_back({x, y});
    }
    return out;
}

std::vector<Vec2> ring_places(float r0, float s, std::uint32_t rings, Vec2 d) {
    std::vector<Vec2> out;
    std::vector<std::uint32_t> order;
    for (std::uint32_t b = 0; b < rings; ++b) {
        const float radius = static_cast<float>(b) * s + r0;
        // Rounding down keeps the arc between places at least s: radius 3 at spacing 1.5 gives
        // 12.57, so 12 places. A ring of radius 0 gets one place, the centre itself.
        const std::uint32_t m =
            std::max<std::uint32_t>(1, core::num::sat_cast<std::uint32_t>(std::floor(radius * two_pi / s)));
        // Outward from the first place in alternation: 0, 1, m - 1, 2, ...
        order.resize(m);
        for (std::uint32_t k = 0; k < m; ++k) order[k] = k;
        // For m = 5 the steps from place 0 are 0, 1, 2, 2, 1, and the stable sort turns them into
        // the order 0, 1, 4, 2, 3.
        std::stable_sort(order.begin(), order.end(),
                         [m](std::uint32_t a, std::uint32_t b) { return std::min(a, m - a) < std::min(b, m - b); });
        for (const std::uint32_t k : order) {
            const float phi = (static_cast<float>(k) * two_pi) / static_cast<float>(m);
            const float c = std::cos(phi);
            const float sn = std::sin(phi);
            // This is d turned counter-clockwise by phi and scaled; d must have length 1 for the
            // ring to get its radius.
            out.push_back(Vec2{c * d.x - sn * d.y, c * d.y + sn * d.x} * radius);
        }
    }
    return out;
}

MusterPlan muster(const World& world, std::uint8_t seat, const PadSpot& pad) {
    if (pad.rally) {
        const Vec2 q = *pad.rally;
        // Sight lines start from nearby standable ground when the rally point itself is blocked,
        // but the cells are still laid out from the rally point.
        const Vec2 o = origin(world, q);
        const Vec2 h = direction_or(world.map().centre - q, north);
        // The facing is judged at a fixed spacing of 1.5, as no unit kind is given here; grid_slot
        // lays the cells out again at the spacing of its kind.
        const std::vector<Vec2> cells = squad_cells(5, 2, 1.5f);
        // Toward the map centre, away from it, then to its left and its right. The first is kept
        // when no facing reaches a place.
        const Vec2 facings[4] = {h, {-h.x, -h.y}, {-h.y, h.x}, {h.y, -h.x}};
        Vec2 best = h;
        std::size_t best_count = 0;
        for (const Vec2 f : facings) {
            std::size_t count = 0;
            for (const Vec2 c : cells) {
                if (in_sight(world, o, turned(q, f, c))) ++count;
            }
            // Only a strictly better facing displaces an earlier one.
            if (count > best_count) {
                best = f;
                best_count = count;
            }
        }
        return SquadGrid{5, 2, q, best};
    }
    const Base* base = base_of(world, seat);
    if (base == nullptr) return Ring{0.0f, 3, pad.position, north};
    return Ring{base->spawn_ring_m, 3, pad.position, direction_or(base->gate - pad.position, north)};
}

std::optional<Slot> grid_slot(const World& world, const Production& production, const Request& request,
                              const MusterPlan& plan) {
    const float s = spacing_of(world, request.kind);
    if (const auto* ring = std::get_if<Ring>(&plan)) {
        // The first free place wins, without a sight test. The offset is already turned toward the
        // facing.
        for (const Vec2 offset : ring_places(ring->radius, s, ring->rings, ring->facing)) {
            const Vec2 point = ring->at + offset;
            if (free_place(world, production, request, point)) return Slot{point, offset};
        }
        return std::nullopt;
    }
    const auto& grid = std::get<SquadGrid>(plan);
    const Vec2 o = origin(world, grid.at);
    const Vec2 forward = direction_or(grid.facing, north);
    std::optional<Slot> best;
    float best_row = 0.0f;
    float best_distance = 0.0f;
    for (const Vec2 offset : squad_cells(grid.depth, grid.across, s)) {
        const Vec2 point = turned(grid.at, forward, offset);
        if (!free_place(world, production, request, point) || !in_sight(world, o, point)) continue;
        const Vec2 from_pad = point - request.position;
        const float along = from_pad.x * grid.facing.x + from_pad.y * grid.facing.y;
        // Rounding keeps places of one row together despite float noise. At s = 1.5 with the pad
        // 20 m behind the front, the first four rows lie 20, 18.5, 16 and 14.5 m away and round to
        // 13, 12, 11 and 10, so the front row fills first. A pad ahead of the block fills it from
        // the rear.
        const float row = core::num::round_half_away(std::fabs(along) / s);
        const float gap = distance(point, request.position);
        // The row farthest from the pad; within it the place nearest to the
        // pad, a later one winning a tie.
        const bool better = !best || core::num::total_cmp(row, best_row) > 0 ||
                            (core::num::total_cmp(row, best_row) == 0 &&
                             core::num::total_cmp(gap, best_distance) <= 0);
        if (better) {
            best = Slot{point, offset};
            best_row = row;
            best_distance = gap;
        }
    }
    return best;
}

Vec2 free_spot_near(const World& world, const Production& production, const Request& request) {
    const float s = spacing_of(world, request.kind);
    // A neutral unit takes seat 0's ring and gate direction.
    const Base* base = base_of(world, request.owner.seat.value_or(0));
    float r0 = 0.0f;
    Vec2 d = north;
    if (base != nullptr) {
        r0 = base->spawn_ring_m;
        d = direction_or(base->gate - request.position, north);
    }
    // The rings reach out to r0 + 5s. Without a base r0 is 0, so the pad itself is tried first.
    for (const Vec2 offset : ring_places(r0, s, 6, d)) {
        const Vec2 point = request.position + offset;
        if (free_place(world, production, request, point)) return point;
    }
    // The pad is returned untested, so a unit still gets a position when the rings are full and
    // may overlap others there.
    return request.position;
}

bool built_over(const World& world, const state::State& state, const std::string& kind, Vec2 point) {
    const float r = world.unit_radius(kind);
    for (const auto& [id, structure] : state.structures) {
        // Fallen structures and gates leave the ground open, whichever seat they belong to.
        if (!structure.standing || structure.kind == StructureKind::Gate) continue;
        if (distance(structure.position, point) < structure_radius(world, structure.kind) + r) return true;
    }
    return false;
}

bool crowded(const World& world, const Production& production, const Owner& owner, const std::string& kind,
             Vec2 point) {
    const float r = world.unit_radius(kind);
    for (const auto& [id, unit] : production.state.units) {
        if (unit.owner == owner && takes(world, unit, r, point)) return true;
    }
    // Leaving these units out would let one wave stack on a single place.
    for (const state::Unit& unit : production.made) {
        if (unit.owner == owner && takes(world, unit, r, point)) return true;
    }
    return false;
}

}  // namespace sim::systems::production::muster
