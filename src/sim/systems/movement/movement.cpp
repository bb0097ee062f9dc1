// Passability, straight lines, sliding, waypoints and group reach.
#include "sim/systems/movement/movement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/pathing/flow_field.h"

namespace sim::systems::movement {

using map::grid::Cell;
using pathing::FlowField;
using pathing::GateAccess;

namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The walker's cell is in the field: it is the goal cell or has a step.
bool in_field(const FlowField& field, const map::grid::Grid& grid, Vec2 p) {
    const std::optional<Cell> c = grid.cell_of(p);
    if (!c) return false;
    return field.goal() == c || field.step_at(*c).has_value();
}

// The rights of a walker shut in behind closed gates: every gate open, no
// bastion, its own gate, the same woods cost and body.
GateAccess through_gates(GateAccess access) {
    access.gates_open = {true, true, true, true};
    access.bastions_open = {0, 0, 0, 0};
    access.own_gate = true;
    return access;
}

constexpr float two_pi = 6.28318530718f;

}  // namespace

Walker Walker::of(const world::World& world, const state::State& state, const state::Unit& unit) {
    return Walker{rules::modifiers::woods_share(world, state, unit), unit.owner,
                  world.facts(unit.kind).body};
}

std::uint8_t Walker::seat_byte() const { return owner.seat.value_or(pathing::neutral_seat); }

std::span<const Cell> Footprints::of(std::uint8_t body, float cell_m) {
    if (!(cell_m == cell_m_)) {
        for (auto& c : cells_) c.reset();
        cell_m_ = cell_m;
    }
    const std::size_t i = std::min<std::size_t>(body, cells_.size() - 1);
    if (!cells_[i]) cells_[i] = pathing::footprint(static_cast<std::uint8_t>(i), cell_m);
    return *cells_[i];
}

Passage Passage::from_state(const world::World& world, const state::State& state) {
    Passage p;
    const auto& bases = world.map().bases;
    for (const auto& [id, s] : state.structures) {
        if (!s.standing || s.seat >= 4) continue;
        if (s.kind == state::StructureKind::Gate) {
            p.gates_open[s.seat] = false;
        } else if (s.kind == state::StructureKind::GateTower) {
            const auto base =
                std::find_if(bases.begin(), bases.end(), [&](const map::Base& b) { return b.seat == s.seat; });
            if (base == bases.end()) continue;
            // A tower must stand on its slot to close it; one elsewhere
            // closes nothing.
            if (map::geometry::length(s.position - base->gate_towers[0]) < 0.5f) {
                p.bastions_open[s.seat] &= static_cast<std::uint8_t>(~1u);
            } else if (map::geometry::length(s.position - base->gate_towers[1]) < 0.5f) {
                p.bastions_open[s.seat] &= static_cast<std::uint8_t>(~2u);
            }
        }
    }
    return p;
}

GateAccess Passage::access(const Walker& walker) const {
    GateAccess a;
    a.gates_open = gates_open;
    for (std::size_t s = 0; s < 4; ++s) a.bastions_open[s] = static_cast<std::uint8_t>(bastions_open[s] & 3u);
    a.own_gate = !walker.owner.is_neutral();
    a.body = walker.body;
    return a.with_woods(walker.woods);
}

bool Passage::passable(const map::MapGeometry& map, const Walker& walker, Vec2 point) const {
    return Ground(map.grid, access(walker), walker.seat_byte(), {}).passable(point);
}

bool Passage::clear_line(const map::MapGeometry& map, const Walker& walker, Vec2 from, Vec2 to) const {
    Footprints footprints;
    return Ground(map.grid, *this, walker, footprints).clear_line(from, to);
}

float exact_inverse(float cell_m) {
    int e = 0;
    if (!std::isnormal(cell_m) || std::frexp(cell_m, &e) != 0.5f) return 0.0f;
    const float inverse = 1.0f / cell_m;
    return std::isnormal(inverse) ? inverse : 0.0f;
}

bool Ground::passable(Vec2 p) const {
    // A NaN coordinate would otherwise convert to cell 0.
    if (!finite(p)) return false;
    return passable_cell(cell_at(p));
}

bool Ground::judge_cell(Cell c) const {
    if (!passable_cell(c)) return false;
    // c is on the grid here, so the small offsets cannot overflow.
    for (const Cell& o : footprint_) {
        if (!passable_cell(Cell{c.column + o.column, c.row + o.row})) return false;
    }
    return true;
}

std::vector<std::uint8_t> clearance_of(const Ground& ground) {
    const std::size_t side = ground.grid().side();
    // Worked out on the grid with a border of roomless cells round it, so
    // that every cell has eight neighbours; off the grid counts as roomless.
    const std::size_t w = side + 2;
    std::vector<std::uint8_t> d(w * w, 0);
    for (std::size_t row = 0; row < side; ++row)
        for (std::size_t column = 0; column < side; ++column)
            if (ground.roomy_cell(Cell{static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)}))
                d[(row + 1) * w + column + 1] = 255;
    // The distance to the nearest roomless cell, in two sweeps over the
    // eight neighbours.
    const auto relax = [&d](std::size_t at, std::size_t a, std::size_t b, std::size_t c, std::size_t e) {
        if (d[at] == 0) return;
        const int nearest = std::min(std::min<int>(d[a], d[b]), std::min<int>(d[c], d[e]));
        d[at] = static_cast<std::uint8_t>(std::min<int>(d[at], nearest + 1));
    };
    for (std::size_t row = 1; row <= side; ++row)
        for (std::size_t column = 1; column <= side; ++column) {
            const std::size_t at = row * w + column;
            relax(at, at - 1, at - w - 1, at - w, at - w + 1);
        }
    for (std::size_t row = side; row >= 1; --row)
        for (std::size_t column = side; column >= 1; --column) {
            const std::size_t at = row * w + column;
            relax(at, at + 1, at + w + 1, at + w, at + w - 1);
        }
    std::vector<std::uint8_t> out(side * side);
    for (std::size_t row = 0; row < side; ++row)
        std::copy_n(d.begin() + static_cast<std::ptrdiff_t>((row + 1) * w + 1), side,
                    out.begin() + static_cast<std::ptrdiff_t>(row * side));
    return out;
}

std::optional<std::uint32_t> Ground::leading_roomy(Vec2 from, Vec2 to, std::uint32_t n) const {
    // A sample in a cell whose nearest roomless cell is D cells off vouches
    // for the samples after it that stay within D - 1 cells on both axes:
    // their cells are all roomy. The samples step by (to - from) / n; each
    // is off its exact place by a few units in the last place of the
    // coordinates, and `slack` (in cells) covers that and the rounding of
    // the division into cells many times over.
    const float m = std::fabs(from.x) + std::fabs(from.y) + std::fabs(to.x) + std::fabs(to.y);
    if (!clearance_ || !finite(from) || !finite(to) || !(m <= 1e6f)) return std::nullopt;
    if (n == 0) return 0;
    const double cell = grid_->cell_m();
    const double step =
        std::max(std::fabs(static_cast<double>(to.x) - from.x), std::fabs(static_cast<double>(to.y) - from.y)) /
        (static_cast<double>(n) * cell);
    const double slack = (1e-6 * static_cast<double>(m) + 1e-6) / cell + 1e-6;
    const std::size_t side = grid_->side();
    for (std::uint32_t i = 1; i <= n;) {
        const Cell c = cell_at(sample(from, to, i, n));
        if (!grid_->contains(c.column, c.row)) return i - 1;
        const std::uint8_t d = clearance_[static_cast<std::size_t>(c.column) + static_cast<std::size_t>(c.row) * side];
        if (d == 0) return i - 1;
        const double room = static_cast<double>(d - 1) - slack;
        const double skip = step > 0.0 ? std::floor(room / step) : static_cast<double>(n);
        i += 1 + (room > 0.0 ? static_cast<std::uint32_t>(std::min(skip, static_cast<double>(n))) : 0u);
    }
    return n;
}

bool Ground::clear_line(Vec2 from, Vec2 to) const {
    const std::uint32_t n = sample_count(from, to);
    if (const auto open = leading_roomy(from, to, n)) return *open == n;
    // Samples half a metre apart often share a cell; its answer is the same.
    Cell last{};
    bool any = false;
    for (std::uint32_t i = 1; i <= n; ++i) {
        const Vec2 s = sample(from, to, i, n);
        if (!finite(s)) return false;
        const Cell c = cell_at(s);
        if (any && last == c) continue;
        if (!roomy_cell(c)) return false;
        last = c;
        any = true;
    }
    return true;
}

std::uint32_t sample_count(Vec2 from, Vec2 to) {
    const float d = map::geometry::length(to - from);
    return std::max<std::uint32_t>(1, core::num::sat_cast<std::uint32_t>(std::ceil(2.0f * d)));
}

Vec2 slide(const Passage& passage, const map::MapGeometry& map, const Walker& walker, Vec2 from, Vec2 to) {
    return slide(Ground(map.grid, passage.access(walker), walker.seat_byte(), {}), from, to);
}

Vec2 slide(const Ground& ground, Vec2 from, Vec2 to) {
    if (ground.passable(to)) return to;
    if (const Vec2 a{to.x, from.y}; ground.passable(a)) return a;
    if (const Vec2 b{from.x, to.y}; ground.passable(b)) return b;
    if (ground.passable(from)) return from;
    if (finite(to)) {
        for (std::uint32_t k = 1; k <= 8; ++k) {
            const float radius = static_cast<float>(k) * 0.25f;
            const std::uint32_t m = 8 * k;
            for (std::uint32_t j = 0; j < m; ++j) {
                const float angle = two_pi * static_cast<float>(j) / static_cast<float>(m);
                const Vec2 p = to + Vec2{std::cos(angle), std::sin(angle)} * radius;
                if (ground.passable(p)) return p;
            }
        }
    }
    return to;
}

Vec2 waypoint(const world::World& world, pathing::Pathing& pathing, const Mover& mover, Vec2 position, Vec2 aim,
              Vec2 path_goal) {
    Footprints footprints;
    const Ground ground(world.map().grid, mover.passage, mover.walker, footprints);
    return waypoint(world, pathing, ground, mover.tolerance, position, aim, path_goal);
}

Vec2 waypoint(const world::World& world, pathing::Pathing& pathing, const Ground& ground,
              std::optional<float> tolerance, Vec2 position, Vec2 aim, Vec2 path_goal) {
    if (!finite(position) || !finite(aim) || !finite(path_goal)) return position;
    const map::MapGeometry& map = world.map();
    const map::grid::Grid& grid = map.grid;
    // Straight lines are asked about by every walker every tick; the
    // clearance of its rights, kept across ticks, lets them skip most
    // samples in the open.
    std::shared_ptr<const pathing::Pathing::Clearance> clearance;
    if (!ground.has_clearance()) {
        clearance = pathing.clearance(ground.seat(), ground.access(), ground.footprint(),
                                      [&ground] { return clearance_of(ground); });
    }
    const Ground cleared = clearance ? ground.with_clearance(clearance->data()) : ground;

    // Direct approach.
    if (tolerance) {
        const std::uint32_t n = sample_count(position, aim);
        std::optional<Vec2> first_blocked;
        bool open_again = false;
        Cell last{};
        bool have_last = false;
        bool last_ok = false;
        for (std::uint32_t i = 1; i <= n; ++i) {
            const Vec2 s = sample(position, aim, i, n);
            bool ok;
            if (!finite(s)) {
                ok = false;
                have_last = false;
            } else {
                const Cell c = ground.cell_at(s);
                if (!(have_last && last == c)) {
                    last = c;
                    have_last = true;
                    last_ok = ground.passable_cell(c);
                }
                ok = last_ok;
            }
            if (!ok) {
                if (!first_blocked) first_blocked = s;
            } else if (first_blocked) {
                open_again = true;
                break;
            }
        }
        if (!first_blocked) return aim;
        // Only the target's own ground blocks the way.
        if (!open_again && *tolerance >= map::geometry::length(*first_blocked - aim)) return aim;
    } else if (cleared.clear_line(position, aim)) {
        return aim;
    }

    // Flow field.
    const std::uint8_t seat = ground.seat();
    const float g = map::geometry::length(position - path_goal);
    const auto field_for = [&](const GateAccess& access) {
        if (g <= 30.0f) {
            const std::int64_t b = core::num::sat_cast<std::int32_t>(std::ceil((g + 12.0f) / grid.cell_m()));
            const std::int64_t rounded = (b + 7) & ~std::int64_t{7};
            const auto bound = static_cast<std::int32_t>(
                std::min<std::int64_t>(rounded, std::numeric_limits<std::int32_t>::max()));
            auto field = pathing.field_within(map, path_goal, seat, access, bound);
            if (!in_field(*field, grid, position)) field = pathing.field(map, path_goal, seat, access);
            return field;
        }
        // Far walkers with nearby goals share the field of the goal's block.
        const Vec2 block{std::floor(path_goal.x / 8.0f) * 8.0f + 4.0f, std::floor(path_goal.y / 8.0f) * 8.0f + 4.0f};
        return pathing.field(map, block, seat, access);
    };
    std::shared_ptr<const FlowField> field = field_for(ground.access());
    // A walker shut in behind closed gates walks toward the gate that
    // separates it from the goal.
    if (!in_field(*field, grid, position)) field = field_for(through_gates(ground.access()));

    std::array<Vec2, 8> path;
    std::size_t len = 0;
    for (std::optional<Vec2> next = field->next_point(grid, position); next && len < path.size();
         next = field->next_point(grid, *next)) {
        path[len++] = *next;
    }
    // Pull the string: the farthest path point in plain sight.
    for (std::size_t k = len; k-- > 0;) {
        if (cleared.clear_line(position, path[k])) return path[k];
    }
    return len != 0 ? path[0] : aim;
}

Vec2 reach(const world::World& world, pathing::Pathing& pathing, const state::State& state,
           std::span<const ids::UnitId> units, Vec2 goal) {
    if (!finite(goal)) return goal;
    std::vector<const state::Unit*> group;
    group.reserve(units.size());
    for (const ids::UnitId id : units) {
        const auto it = state.units.find(id);
        if (it != state.units.end()) group.push_back(&it->second);
    }
    if (group.empty()) return goal;

    Vec2 sum{};
    for (const state::Unit* u : group) sum = sum + u->position;
    const float count = static_cast<float>(group.size());
    const Vec2 centroid{sum.x / count, sum.y / count};
    const state::Unit* leader = group.front();
    float best = map::geometry::length(leader->position - centroid);
    for (const state::Unit* u : group) {
        const float d = map::geometry::length(u->position - centroid);
        const auto order = core::num::total_cmp(d, best);
        if (order < 0 || (order == 0 && u->id < leader->id)) {
            leader = u;
            best = d;
        }
    }

    Walker walker{std::nullopt, leader->owner, bulk(world, group)};
    bool all_woods = true;
    for (const state::Unit* u : group) {
        const std::optional<float> share = rules::modifiers::woods_share(world, state, *u);
        if (!share) {
            all_woods = false;
            break;
        }
        walker.woods = walker.woods ? core::num::fmin(*walker.woods, *share) : *share;
    }
    if (!all_woods) walker.woods.reset();

    const map::MapGeometry& map = world.map();
    const Passage passage = Passage::from_state(world, state);
    Footprints footprints;
    const Ground ground(map.grid, passage, walker, footprints);
    const Vec2 from = leader->position;
    if (ground.clear_line(from, goal)) return goal;

    const std::uint8_t seat = walker.seat_byte();
    if (in_field(*pathing.field(map, goal, seat, ground.access()), map.grid, from)) return goal;
    const auto through = pathing.field(map, goal, seat, through_gates(ground.access()));
    // Not even through the gates: the goal stays as ordered.
    if (!in_field(*through, map.grid, from)) return goal;

    // The goal lies behind a closed gate: walk toward it while the real
    // rights allow. A field's steps never cycle; the bound only guards
    // against a malformed one.
    if (!ground.passable(from)) return goal;
    Vec2 answer = from;
    const std::size_t limit = static_cast<std::size_t>(map.grid.side()) * map.grid.side() + 1;
    for (std::size_t i = 0; i < limit; ++i) {
        const std::optional<Vec2> next = through->next_point(map.grid, answer);
        if (!next || !ground.passable(*next)) break;
        answer = *next;
    }
    return answer;
}

std::uint8_t bulk(const world::World& world, std::span<const state::Unit* const> units) {
    std::uint8_t body = 0;
    for (const state::Unit* u : units) body = std::max(body, world.facts(u->kind).body);
    return body;
}

float structure_radius(const world::World& world, state::StructureKind kind) {
    const auto& s = world.data().structures;
    switch (kind) {
        case state::StructureKind::Tower: return s.tower.radius_m;
        case state::StructureKind::Gate: return s.gate.radius_m;
        case state::StructureKind::Wonder: return s.wonder.radius_m;
        case state::StructureKind::Pillar: return s.pillar.radius_m;
        case state::StructureKind::GateTower: return s.gate_tower.radius_m;
    }
    return 0.0f;
}

}  // namespace sim::systems::movement
