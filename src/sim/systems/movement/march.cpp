#include "sim/systems/movement/march.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/pathing/flow_field.h"

namespace sim::systems::movement::march {

using movement::Ground;
using movement::Walker;

namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Half-metre samples in one direction from the pivot: how far the way is
// open over the first `n`, as a distance; none when the first sample is
// blocked. `scan` holds what earlier calls found along the same line, and
// is taken on as far as this call needs.
std::optional<float> open_run(const Ground& ground, Vec2 from, Vec2 dir, std::uint32_t n,
                              movement::SideRuns::Scan& scan) {
    std::optional<map::grid::Cell> cell;
    for (std::uint32_t i = scan.open + 1; !scan.blocked && i <= n; ++i) {
        const Vec2 s = from + dir * (static_cast<float>(i) * 0.5f);
        if (!finite(s)) {
            scan.blocked = true;
            break;
        }
        // A sample in the cell just found open is open too.
        const map::grid::Cell c = ground.cell_at(s);
        if (!(cell && *cell == c)) {
            if (!ground.passable_cell(c)) {
                scan.blocked = true;
                break;
            }
            cell = c;
        }
        scan.open = i;
    }
    const std::uint32_t open = std::min(scan.open, n);
    if (open == 0) return std::nullopt;
    return static_cast<float>(open) * 0.5f;
}

}  // namespace

bool marching(const state::Unit& unit) {
    return unit.in_formation && (std::holds_alternative<state::Order::Move>(unit.order.value) ||
                                 std::holds_alternative<state::Order::AttackMove>(unit.order.value));
}

std::map<std::uint32_t, float> spans(const std::map<ids::UnitId, state::Unit>& units) {
    std::map<std::uint32_t, float> out;
    for (const auto& [id, u] : units) {
        if (!u.march || !u.in_formation) continue;
        float& span = out.try_emplace(*u.march, 0.0f).first->second;
        span = core::num::fmax(span, std::abs(u.slot.value_or(Vec2{}).x));
    }
    return out;
}

Vec2 reachable_spot(const world::World& world, const movement::Passage& passage, const Walker& walker,
                    const state::March& march, Vec2 slot, float radius, float span) {
    return reachable_spot(Ground(world.map().grid, passage.access(walker), walker.seat_byte(), {}), march, slot, radius,
                          span);
}

Vec2 reachable_spot(const Ground& ground, const state::March& march, Vec2 slot, float radius, float span,
                    movement::SideRuns* runs) {
    const Vec2 h = march.heading;
    Vec2 t = map::geometry::unit_or_zero(h);
    if (t.x == 0.0f && t.y == 0.0f) t = {0.0f, 1.0f};
    const Vec2 side = slot.x >= 0.0f ? Vec2{h.y, -h.x} : Vec2{-h.y, h.x};

    // How wide the way is on the slot's side; a formation wider than that
    // squeezes in proportion to its widest member.
    const float l = core::num::fmax(span, std::abs(slot.x));
    const auto n = core::num::sat_cast<std::uint32_t>(std::ceil(2.0f * (radius + l)));
    movement::SideRuns::Scan own;
    movement::SideRuns::Scan& scan =
        runs ? runs->scan(movement::SideRuns::Key{std::bit_cast<std::uint32_t>(march.pivot.x),
                                                  std::bit_cast<std::uint32_t>(march.pivot.y),
                                                  std::bit_cast<std::uint32_t>(side.x),
                                                  std::bit_cast<std::uint32_t>(side.y), ground.seat(), ground.access()})
             : own;
    const std::optional<float> run = open_run(ground, march.pivot, side, n, scan);
    const float free = run ? core::num::fmax(*run - radius, 0.0f) : 0.0f;
    const float x = l > free ? slot.x * free / l : slot.x;

    const Vec2 spot = march.pivot + Vec2{t.y, -t.x} * x + t * slot.y;

    // The spot must be reachable in a straight line from the pivot. Samples
    // in cells with room for the body are passable: with a clearance the
    // leading ones are passed over without a test each.
    const auto m = core::num::sat_cast<std::uint32_t>(std::ceil(2.0f * map::geometry::length(spot - march.pivot)));
    const std::uint32_t roomy = ground.leading_roomy(march.pivot, spot, m).value_or(0);
    if (roomy == m) return spot;
    Vec2 last = roomy == 0 ? march.pivot : movement::sample(march.pivot, spot, roomy, m);
    std::optional<map::grid::Cell> cell;
    for (std::uint32_t i = roomy + 1; i <= m; ++i) {
        const Vec2 s = movement::sample(march.pivot, spot, i, m);
        if (!finite(s)) return last;
        const map::grid::Cell c = ground.cell_at(s);
        if (!(cell && *cell == c)) {
            if (!ground.passable_cell(c)) return last;
            cell = c;
        }
        last = s;
    }
    return spot;
}

std::map<std::uint32_t, state::March> advance(const state::State& state, const world::World& world,
                                              const movement::Passage& passage, pathing::Pathing& pathing) {
    const movement::Context context = movement::Context::build(world, state, passage);
    return advance(context, pathing);
}

std::map<std::uint32_t, state::March> advance(const movement::Context& context, pathing::Pathing& pathing) {
    const world::World& world = *context.world;
    const state::State& state = *context.state;

    // Members of every march, by march id then unit id.
    std::vector<std::pair<std::uint32_t, const movement::Context::Entry*>> members;
    for (const movement::Context::Entry& e : context.entries) {
        if (e.unit->march && marching(*e.unit)) members.emplace_back(*e.unit->march, &e);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::map<std::uint32_t, state::March> out;
    movement::SideRuns runs;
    std::vector<float> lags;
    auto next = members.begin();
    for (const auto& [id, old] : state.marches) {
        while (next != members.end() && next->first < id) ++next;
        auto end = next;
        while (end != members.end() && end->first == id) ++end;
        const auto first = next;
        next = end;
        if (first == end) continue;  // no members: the march ends
        // A march that lost its way cannot lead anyone anywhere.
        if (!finite(old.pivot) || !finite(old.destination)) continue;

        float span = 0.0f;
        for (auto it = first; it != end; ++it) {
            span = core::num::fmax(span, std::abs(it->second->unit->slot.value_or(Vec2{}).x));
        }
        lags.clear();
        // The members' largest body class (`movement::bulk`), from the
        // entries' classes.
        std::uint8_t bulk = 0;
        for (auto it = first; it != end; ++it) {
            bulk = std::max(bulk, it->second->body);
            const state::Unit& u = *it->second->unit;
            const Walker walker{it->second->woods, u.owner, it->second->body};
            const Ground ground = context.ground(walker, pathing);
            const Vec2 spot = reachable_spot(ground, old, u.slot.value_or(Vec2{}), it->second->radius, span, &runs);
            lags.push_back(map::geometry::length(u.position - spot));
        }

        state::March m = old;
        const std::uint64_t tick = state.tick;
        if (!old.set_off && tick < core::num::tick_add(old.started, world.ticks(4.0f))) {
            std::size_t close = 0;
            for (const float lag : lags) close += lag <= 1.5f ? 1 : 0;
            // Hold while fewer than 75 % of the members stand near their spots.
            if (close * 4 < lags.size() * 3) {
                m.stalled_since.reset();
                out.emplace(id, m);
                continue;
            }
        }

        const Walker walker{old.woods, old.owner, bulk};
        std::sort(lags.begin(), lags.end(), [](float a, float b) { return core::num::total_cmp(a, b) < 0; });
        const float median = lags[(lags.size() + 1) / 2 - 1];
        const float factor = core::num::fmax(0.25f, 1.0f - 0.5f * core::num::fmax(median - 1.0f, 0.0f));
        const float step = factor * old.speed * world.dt();

        if (core::num::fmax(step, 0.01f) >= map::geometry::length(old.pivot - old.destination)) {
            m.pivot = old.destination;
            m.heading = old.facing;
        } else {
            const Ground ground = context.ground(walker, pathing);
            const Vec2 w =
                movement::waypoint(world, pathing, ground, std::nullopt, old.pivot, old.destination, old.destination);
            const Vec2 dir = map::geometry::unit_or_zero(w - old.pivot);
            const Vec2 moved = movement::slide(ground, old.pivot, old.pivot + dir * step);
            if (finite(moved)) m.pivot = moved;
            const Vec2 turned = map::geometry::unit_or_zero(dir * 0.08f + old.heading * 0.92f);
            if (!(turned.x == 0.0f && turned.y == 0.0f)) m.heading = turned;
        }

        if (m.pivot == old.pivot) {
            const std::uint64_t since = old.stalled_since.value_or(tick);
            if (tick >= core::num::tick_add(since, world.ticks(5.0f))) continue;  // stalled too long: ends
            m.stalled_since = since;
        } else {
            m.stalled_since.reset();
        }
        m.set_off = true;
        out.emplace(id, m);
    }
    return out;
}

}  // namespace sim::systems::movement::march
