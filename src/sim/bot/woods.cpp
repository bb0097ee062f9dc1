#include "sim/bot/woods.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace sim::bot::woods {
namespace {

using map::grid::Kind;

// Within this distance of the cover point a unit's walk counts as already
// heading there.
constexpr float on_the_way_m = 6.0f;
// How far from its goal a bot looks for hiding woods.
constexpr float hide_radius_m = 30.0f;

bool woods_at(const map::grid::Grid& grid, std::int64_t column, std::int64_t row) {
    const std::int64_t side = grid.side();
    if (column < 0 || row < 0 || column >= side || row >= side) return false;
    return grid.terrain_at(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)).kind == Kind::Woods;
}

// The point a unit walks to, for a move or an attack-move.
const Vec2* walk_point(const state::Order& order) {
    if (const auto* m = std::get_if<state::Order::Move>(&order.value)) return &m->to;
    if (const auto* a = std::get_if<state::Order::AttackMove>(&order.value)) return &a->to;
    return nullptr;
}

}  // namespace

bool deep(const map::grid::Grid& grid, std::int32_t column, std::int32_t row) {
    for (std::int64_t dr = -1; dr <= 1; ++dr)
        for (std::int64_t dc = -1; dc <= 1; ++dc)
            if (!woods_at(grid, std::int64_t{column} + dc, std::int64_t{row} + dr)) return false;
    return true;
}

bool in_woods(const view::View& view, Vec2 point) {
    // Off-grid points read as blocked ground.
    return view.world.map().grid.terrain(point).kind == Kind::Woods;
}

bool woodsman(const view::View& view, const state::Unit& unit) {
    const data::model::unit::UnitDef* def = view.world.unit_def(unit.kind);
    if (def == nullptr) return false;
    const data::model::progression::Faction* faction = view.world.data().faction_of(*def);
    return faction != nullptr && faction->forest.has_value();
}

std::optional<Vec2> cover(const world::World& world, Vec2 point, float radius_m) {
    const map::grid::Grid& grid = world.map().grid;
    const map::grid::Cell home = grid.raw_cell_of(point);
    if (!grid.contains(home.column, home.row)) return std::nullopt;
    const auto k = std::int64_t{core::num::sat_cast<std::int32_t>(std::ceil(radius_m / grid.cell_m()))};
    // Cells off the grid are never deep, so the window is cut to the grid:
    // same result, and a huge radius cannot make the scan endless.
    const std::int64_t last = std::int64_t{grid.side()} - 1;
    const std::int64_t row_from = std::max<std::int64_t>(home.row - k, 0);
    const std::int64_t row_to = std::min<std::int64_t>(home.row + k, last);
    const std::int64_t col_from = std::max<std::int64_t>(home.column - k, 0);
    const std::int64_t col_to = std::min<std::int64_t>(home.column + k, last);

    std::optional<Vec2> best;
    float best_distance = 0.0f;
    for (std::int64_t row = row_from; row <= row_to; ++row) {
        for (std::int64_t column = col_from; column <= col_to; ++column) {
            const map::grid::Cell cell{static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)};
            if (!deep(grid, cell.column, cell.row)) continue;
            const Vec2 centre = grid.centre_of(cell);
            const float d = map::geometry::length(centre - point);
            if (!(d <= radius_m)) continue;
            if (!best || d < best_distance) {
                best = centre;
                best_distance = d;
            }
        }
    }
    return best;
}

std::optional<command::Command> hide(const view::View& view, const view::Units& units, Vec2 point) {
    const std::optional<Vec2> spot = cover(view.world, point, hide_radius_m);
    if (!spot) return std::nullopt;
    command::Units moving;
    for (const state::Unit* unit : units) {
        if (in_woods(view, unit->position)) continue;
        const Vec2* to = walk_point(unit->order);
        if (to != nullptr && map::geometry::length(*to - *spot) <= on_the_way_m) continue;
        moving.push_back(unit->id);
    }
    if (moving.empty()) return std::nullopt;
    return command::Command{command::Command::Move{std::move(moving), *spot}};
}

}  // namespace sim::bot::woods
