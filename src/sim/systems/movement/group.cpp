#include "sim/systems/movement/group.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <limits>
#include <numbers>
#include <set>

#include "core/num.h"
#include "sim/formation.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::movement::group {

namespace {

using data::model::unit::ClassTag;
using sim::map::grid::Kind;
using state::Order;
using state::Unit;

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr Vec2 north{0.0f, 1.0f};
// The free-spot search looks 0.5 m further out on each ring, up to 6 m.
constexpr std::uint32_t spot_rings = 12;

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// v / |v|, or `fallback` when that is no finite direction.
Vec2 direction_or(Vec2 v, Vec2 fallback) {
    const float len = length(v);
    if (!(len > 0.0f) || !std::isfinite(len)) return fallback;
    const Vec2 d{v.x / len, v.y / len};
    if (!finite(d)) return fallback;
    return d;
}

bool passes(const world::World& world, const Unit* unit, const SpotRequest& request, std::span<const Taken> taken,
            Vec2 q) {
    if (!open(world, unit, q)) return false;
    for (const Taken& t : taken) {
        // Written so that a distance that is not a number fails.
        if (!(length(q - t.centre) >= t.radius + request.radius)) return false;
    }
    return !request.sight || in_sight(world, unit, *request.sight, q);
}

// A unit of a group order as the assignment sees it.
struct Ranked {
    const Unit* unit = nullptr;
    float forward = 0;  // ahead of the group's centre along the heading
    float lateral = 0;  // right of the centre, across the heading
};

struct Assignment {
    const Unit* unit = nullptr;
    Vec2 cell;
};

// Units to cells rank by rank: within a rank the units farthest ahead fill
// the front rows, and each row is filled from its leftmost unit, so that no
// two units cross on their way to the formation.
std::vector<Assignment> assign(const std::vector<formation::Cell>& cells, const std::map<UnitId, std::uint8_t>& ranks,
                               const std::vector<const Unit*>& units, Vec2 centre, Vec2 heading) {
    const Vec2 right{heading.y, -heading.x};
    std::set<std::uint8_t> present;
    for (const formation::Cell& c : cells) present.insert(ranks.at(c.id));

    std::vector<Assignment> out;
    out.reserve(cells.size());
    for (const std::uint8_t r : present) {
        std::vector<Vec2> offsets;
        for (const formation::Cell& c : cells)
            if (ranks.at(c.id) == r) offsets.push_back(c.offset);

        std::vector<Ranked> ahead;
        for (const Unit* u : units) {
            if (ranks.at(u->id) != r) continue;
            const Vec2 q = u->position - centre;
            ahead.push_back({u, dot(q, heading), dot(q, right)});
        }
        std::stable_sort(ahead.begin(), ahead.end(), [](const Ranked& a, const Ranked& b) {
            if (const auto c = core::num::total_cmp(a.forward, b.forward); c != 0) return c > 0;
            return a.unit->id < b.unit->id;
        });

        std::size_t next = 0;
        for (const std::vector<Vec2>& row : rows_of(offsets)) {
            const auto first = ahead.begin() + static_cast<std::ptrdiff_t>(next);
            const auto last = first + static_cast<std::ptrdiff_t>(row.size());
            std::stable_sort(first, last, [](const Ranked& a, const Ranked& b) {
                if (const auto c = core::num::total_cmp(a.lateral, b.lateral); c != 0) return c < 0;
                return a.unit->id < b.unit->id;
            });
            for (std::size_t i = 0; i < row.size(); ++i) out.push_back({ahead[next + i].unit, row[i]});
            next += row.size();
        }
    }
    return out;
}

Plan loose_plan(const std::vector<const Unit*>& units, Vec2 goal) {
    Plan out;
    for (const Unit* u : units) out.placements.emplace(u->id, Placement{std::nullopt, std::nullopt, goal});
    return out;
}

}  // namespace

Plan plan(const world::World& world, const state::State& state, std::span<const UnitId> ids, Vec2 goal, bool loose) {
    const std::set<UnitId> wanted(ids.begin(), ids.end());
    std::vector<const Unit*> units;
    for (const UnitId id : wanted) {
        if (const auto it = state.units.find(id); it != state.units.end()) units.push_back(&it->second);
    }

    // A goal that is no point on the battlefield (a broken or hostile
    // command) must not reach the units' orders: nobody moves.
    if (!finite(goal)) {
        Plan out;
        for (const Unit* u : units) out.placements.emplace(u->id, Placement{std::nullopt, std::nullopt, u->position});
        return out;
    }
    if (loose || units.size() < 2) return loose_plan(units, goal);

    const Unit& first = *units.front();
    Vec2 sum{0.0f, 0.0f};
    for (const Unit* u : units) sum = sum + u->position;
    const float count = static_cast<float>(units.size());
    const Vec2 centre{sum.x / count, sum.y / count};
    const Vec2 to_goal = goal - centre;
    const Vec2 heading = direction_or(to_goal, north);
    const Vec2 right{heading.y, -heading.x};

    std::vector<formation::Member> members;
    std::map<UnitId, std::uint8_t> ranks;
    members.reserve(units.size());
    float speed = std::numeric_limits<float>::max();
    for (const Unit* u : units) {
        const std::uint8_t r = rank(world, *u);
        members.push_back({u->id, world.unit_radius(u->kind), r});
        ranks.emplace(u->id, r);
        speed = core::num::fmin(speed, rules::modifiers::speed(world, state, *u));
    }

    const std::vector<formation::Cell> cells = formation::cells(first.formation, members);
    // Bodies so large that the spacing overflows leave no formation to keep:
    // the units go to the goal on their own rather than carry a broken slot.
    for (const formation::Cell& c : cells)
        if (!finite(c.offset)) return loose_plan(units, goal);

    const std::vector<Assignment> assigned = assign(cells, ranks, units, centre, heading);

    const Vec2 goal_spot = free_spot(world, &first, {goal, 0.0f, std::nullopt}, {}).value_or(goal);

    Plan out;
    std::vector<Taken> taken;
    taken.reserve(assigned.size());
    float lead_most = -std::numeric_limits<float>::infinity();
    for (const Assignment& a : assigned) {
        const float radius = world.unit_radius(a.unit->kind);
        const Vec2 point = goal + right * a.cell.x + heading * a.cell.y;
        const Vec2 destination = free_spot(world, a.unit, {point, radius, goal_spot}, taken).value_or(goal_spot);
        taken.push_back({destination, radius});
        out.placements.emplace(a.unit->id, Placement{speed, a.cell, destination});
        lead_most = core::num::fmax(lead_most, dot(a.unit->position, heading) - a.cell.y);
    }

    // The formation gathers as far ahead of the centre as its foremost unit
    // already stands ahead of its cell, but never behind the centre nor
    // beyond the goal.
    const float lead = core::num::fmin(core::num::fmax(lead_most - dot(centre, heading), 0.0f), length(to_goal));
    const Vec2 gather = centre + heading * lead;
    Vec2 pivot = free_spot(world, &first, {gather, 0.0f, std::nullopt}, {}).value_or(gather);
    // Units standing at absurd coordinates can push the centre past the
    // float range; the march then gathers at the goal spot instead.
    if (!finite(pivot)) pivot = goal_spot;

    std::optional<float> woods = std::numeric_limits<float>::max();
    for (const Unit* u : units) {
        const std::optional<float> share = rules::modifiers::woods_share(world, state, *u);
        if (!share) {
            woods.reset();
            break;
        }
        woods = core::num::fmin(*woods, *share);
    }

    out.march = MarchStart{woods, pivot, heading, speed};
    return out;
}

state::State advance(state::State state) {
    for (auto& [id, unit] : state.units) {
        if (!std::holds_alternative<Order::Idle>(unit.order.value) || unit.queue.empty()) continue;
        unit.order = unit.queue.front();
        unit.queue.erase(unit.queue.begin());
        unit.target.reset();
        unit.goal.reset();
        unit.march.reset();
        unit.march_goal.reset();
        unit.in_formation = false;
        unit.stuck_ticks = 0;
        unit.engaged = false;
    }
    return state;
}

std::uint8_t rank(const world::World& world, const state::Unit& unit) {
    const data::model::unit::UnitDef* def = world.unit_def(unit.kind);
    if (def == nullptr) return 1;
    const auto& stats = def->stats;
    if (stats.has_class(ClassTag::SiegeWeapon)) return 3;
    float reach = -std::numeric_limits<float>::infinity();
    for (const auto& [mode, attack] : stats.attacks) reach = core::num::fmax(reach, attack.range_m);
    if (reach > 1.0f) return 2;
    if (stats.has_class(ClassTag::Cavalry) || stats.has_class(ClassTag::Hero) ||
        stats.has_class(ClassTag::MajorHero) || stats.has_class(ClassTag::MythUnit))
        return 0;
    return 1;
}

std::vector<std::vector<Vec2>> rows_of(std::span<const Vec2> offsets) {
    std::vector<Vec2> sorted(offsets.begin(), offsets.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](Vec2 a, Vec2 b) {
        if (const auto c = core::num::total_cmp(a.y, b.y); c != 0) return c > 0;
        return core::num::total_cmp(a.x, b.x) < 0;
    });
    std::vector<std::vector<Vec2>> rows;
    for (const Vec2 p : sorted) {
        // Cut where the sort's own key changes, so every row is one run.
        if (rows.empty() || core::num::total_cmp(rows.back().front().y, p.y) != 0) rows.emplace_back();
        rows.back().push_back(p);
    }
    return rows;
}

bool open(const world::World& world, const state::Unit* unit, Vec2 point) {
    // A coordinate that is not a number would otherwise count as 0 and judge
    // the grid's corner cell.
    if (!finite(point)) return false;
    const map::grid::Terrain t = world.map().grid.terrain(point);
    switch (t.kind) {
        case Kind::Open:
        case Kind::Gate: return true;
        case Kind::Woods: return unit != nullptr && world.forest(unit->kind) != nullptr;
        default: return false;
    }
}

bool in_sight(const world::World& world, const state::Unit* unit, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const std::uint32_t n = std::max<std::uint32_t>(1, core::num::sat_cast<std::uint32_t>(std::ceil(2.0f * length(d))));
    const float count = static_cast<float>(n);
    // Every sample is tested until one fails; a far end point leaves the
    // grid within a few hundred samples and fails there.
    for (std::uint32_t i = 1; i <= n; ++i) {
        const float step = static_cast<float>(i);
        if (!open(world, unit, {a.x + d.x * step / count, a.y + d.y * step / count})) return false;
        if (i == n) break;  // n may be the largest u32
    }
    return true;
}

std::optional<Vec2> free_spot(const world::World& world, const state::Unit* unit, const SpotRequest& request,
                              std::span<const Taken> taken) {
    if (passes(world, unit, request, taken, request.wanted)) return request.wanted;
    for (std::uint32_t i = 1; i <= spot_rings; ++i) {
        const std::uint32_t m = 6 * i;
        const float reach = 0.5f * static_cast<float>(i);
        std::optional<Vec2> choice;
        float choice_distance = 0.0f;
        for (std::uint32_t k = 0; k < m; ++k) {
            const float theta = (static_cast<float>(k) / static_cast<float>(m)) * two_pi;
            const Vec2 q = request.wanted + Vec2{std::cos(theta), std::sin(theta)} * reach;
            if (!passes(world, unit, request, taken, q)) continue;
            if (!choice) {
                choice = q;
                if (!request.sight) break;  // nothing can replace the first
                choice_distance = length(q - *request.sight);
                continue;
            }
            const float distance = length(q - *request.sight);
            if (distance < choice_distance) {
                choice = q;
                choice_distance = distance;
            }
        }
        if (choice) return choice;
    }
    return std::nullopt;
}

}  // namespace sim::systems::movement::group
