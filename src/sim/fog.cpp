#include "sim/fog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/num.h"
#include "sim/forest.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"

namespace sim::fog {

namespace {

using data::model::progression::CardStat;
using state::StructureKind;

// floor(v / 24) saturated to i32, NaN giving 0.
std::int32_t cell_coordinate(float v) { return core::num::sat_cast<std::int32_t>(std::floor(v / cell_m)); }

std::uint64_t key(std::int64_t column, std::int64_t row) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(row));
}

std::int64_t column_of(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)); }
std::int64_t row_of(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key)); }

bool in_i32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

bool covers(const Source& s, Vec2 point) { return map::geometry::length(point - s.centre) <= s.radius_m; }

float structure_sight(const data::model::GameData& data, StructureKind kind) {
    const auto& s = data.structures;
    switch (kind) {
        case StructureKind::Tower:
            return s.tower.stats.los_m;
        case StructureKind::Gate:
            return s.gate.stats.los_m;
        case StructureKind::Wonder:
            return s.wonder.stats.los_m;
        case StructureKind::Pillar:
            return s.pillar.stats.los_m;
        case StructureKind::GateTower:
            return s.gate_tower.stats.los_m;
    }
    return 0.0f;
}

// The watch fortifications raise the sight of the defences only.
bool watches(StructureKind kind) {
    return kind == StructureKind::Tower || kind == StructureKind::Gate || kind == StructureKind::GateTower;
}

}  // namespace

Observers Observers::of(const world::World& world, const state::State& state, std::uint8_t seat) {
    const auto& data = world.data();
    std::vector<Source> sources;
    for (const auto& [id, unit] : state.units) {
        if (unit.owner.seat != seat) continue;
        const auto* def = world.facts(unit.kind).def;
        if (!def) continue;
        float radius = def->stats.los_m;
        if (unit.in_woods) radius = radius + rules::heroes::bonus(data, state, unit, CardStat::WoodsSight);
        sources.push_back({unit.position, radius});
    }
    // Looked up once: the fortification total is the same for every defence.
    std::optional<float> watch;
    for (const auto& [id, s] : state.structures) {
        if (s.seat != seat || !s.standing) continue;
        float radius = structure_sight(data, s.kind);
        if (watches(s.kind)) {
            if (!watch) watch = rules::heroes::fortified(data, state, seat, rules::heroes::Pick::TowerSight);
            radius = radius + *watch;
        }
        sources.push_back({s.position, radius});
    }
    for (const state::Reveal& r : state.reveals)
        if (r.seat == seat && r.until > state.tick) sources.push_back({r.at, r.radius_m});
    for (const state::PlayerState& p : state.players) {
        if (p.seat != seat) continue;
        if (p.centre_sight_until > state.tick)
            sources.push_back({world.map().centre, world.map().centre_zone_radius_m});
        break;
    }

    Observers out;
    float largest = 0.0f;
    for (const Source& s : sources) largest = core::num::fmax(largest, s.radius_m);
    out.reach_ = core::num::sat_cast<std::int32_t>(std::ceil(largest / cell_m));
    out.sources_.reserve(sources.size());
    for (const Source& s : sources)
        out.sources_.push_back({s, cell_coordinate(s.centre.x), cell_coordinate(s.centre.y)});
    out.build_grid();
    if (out.grid_.columns == 0)
        for (const Source& s : sources)
            out.cells_[key(cell_coordinate(s.centre.x), cell_coordinate(s.centre.y))].push_back(s);
    return out;
}

Observers Observers::everything() {
    Observers out;
    out.all_ = true;
    return out;
}

// A point is seen when a source within `reach` cells of the point's cell (in
// both directions) covers it. The grid answers the same question faster:
// each of its cells lies in one 24 m cell, lists only sources within reach
// of that cell, and leaves out only discs that cannot reach into it.
bool Observers::eligible(const Filed& f, std::int64_t column, std::int64_t row) const {
    return std::abs(f.column - column) <= reach_ && std::abs(f.row - row) <= reach_;
}

bool Observers::scan(Vec2 point) const {
    const std::int64_t cx = cell_coordinate(point.x);
    const std::int64_t cy = cell_coordinate(point.y);
    for (const Filed& f : sources_)
        if (eligible(f, cx, cy) && covers(f.source, point)) return true;
    return false;
}

void Observers::build_grid() {
    // Discs far out or of a huge or infinite radius stay out of the grid and
    // are asked about every point; those that cover nothing (a negative or
    // not-a-number radius, a not-a-number centre) are left out.
    constexpr double bound_m = 1e6;
    std::vector<std::uint32_t> gridded;
    for (std::uint32_t i = 0; i < sources_.size(); ++i) {
        const Source& s = sources_[i].source;
        if (std::isnan(s.radius_m) || s.radius_m < 0 || std::isnan(s.centre.x) || std::isnan(s.centre.y)) continue;
        if (std::isfinite(s.radius_m) && s.radius_m <= bound_m && std::abs(s.centre.x) <= bound_m &&
            std::abs(s.centre.y) <= bound_m)
            gridded.push_back(i);
        else
            loose_.push_back(i);
    }
    if (gridded.empty()) {
        loose_.clear();
        return;
    }

    // Every test below errs on the side of listing a source: a disc is taken
    // `margin` wider than it is and a cell `margin` wider on every side,
    // which is far more than the rounding of a distance or of a point's cell.
    const auto margin = [](double r) { return 0.125 + 1e-5 * r; };
    double lo_x = bound_m * 4, lo_y = bound_m * 4, hi_x = -bound_m * 4, hi_y = -bound_m * 4;
    for (const std::uint32_t i : gridded) {
        const Source& s = sources_[i].source;
        const double r = s.radius_m + margin(s.radius_m);
        lo_x = std::min(lo_x, s.centre.x - r);
        lo_y = std::min(lo_y, s.centre.y - r);
        hi_x = std::max(hi_x, s.centre.x + r);
        hi_y = std::max(hi_y, s.centre.y + r);
    }
    // Cells of 12 m, or of 24 m past the budget: finer cells would hold more
    // points whole but cost more to fill than they save on a crowd.
    const std::size_t budget = std::max<std::size_t>(16384, 16 * gridded.size());
    Grid g;
    for (const std::int32_t split : {2, 1}) {
        const double size = cell_m / split;
        g.split = split;
        g.column0 = static_cast<std::int64_t>(std::floor(lo_x / size));
        g.row0 = static_cast<std::int64_t>(std::floor(lo_y / size));
        g.columns = static_cast<std::int64_t>(std::floor(hi_x / size)) - g.column0 + 1;
        g.rows = static_cast<std::int64_t>(std::floor(hi_y / size)) - g.row0 + 1;
        if (static_cast<double>(g.columns) * static_cast<double>(g.rows) <= static_cast<double>(budget)) break;
        g.columns = 0;
    }
    if (g.columns == 0) {
        loose_.clear();  // the cells of 24 m hold every source instead
        return;
    }
    const double size = cell_m / g.split;
    const std::size_t cells = static_cast<std::size_t>(g.columns * g.rows);
    g.whole.assign(cells, -1);
    std::vector<std::uint32_t> count(cells, 0);

    // Calls `each(cell, whole)` for every cell the source's disc may reach
    // into and that lies within reach of the source's 24 m cell, `whole`
    // when the disc holds the cell entirely.
    const auto for_cells = [&](std::uint32_t i, auto&& each) {
        const Filed& f = sources_[i];
        const double cx = f.source.centre.x, cy = f.source.centre.y, r = f.source.radius_m;
        const double m = margin(r), outer = r + m, inner = r - m;
        const std::int64_t split = g.split;
        // Cells of the 24 m cells within reach, as grid columns and rows.
        const std::int64_t reach_lo_c = (f.column - static_cast<std::int64_t>(reach_)) * split - g.column0;
        const std::int64_t reach_hi_c = (f.column + static_cast<std::int64_t>(reach_)) * split + split - 1 - g.column0;
        const std::int64_t reach_lo_r = (f.row - static_cast<std::int64_t>(reach_)) * split - g.row0;
        const std::int64_t reach_hi_r = (f.row + static_cast<std::int64_t>(reach_)) * split + split - 1 - g.row0;
        const std::int64_t row_lo = std::max({static_cast<std::int64_t>(std::floor((cy - outer) / size)) - g.row0,
                                              reach_lo_r, std::int64_t{0}});
        const std::int64_t row_hi = std::min({static_cast<std::int64_t>(std::floor((cy + outer) / size)) - g.row0,
                                              reach_hi_r, g.rows - 1});
        for (std::int64_t row = row_lo; row <= row_hi; ++row) {
            const double y0 = static_cast<double>(row + g.row0) * size - m;
            const double y1 = y0 + size + 2 * m;
            const double near_y = cy < y0 ? y0 - cy : (cy > y1 ? cy - y1 : 0.0);
            if (near_y > outer) continue;
            const double half = std::sqrt(outer * outer - near_y * near_y);
            const std::int64_t col_lo = std::max({static_cast<std::int64_t>(std::floor((cx - half - m) / size)) -
                                                      g.column0,
                                                  reach_lo_c, std::int64_t{0}});
            const std::int64_t col_hi = std::min({static_cast<std::int64_t>(std::floor((cx + half + m) / size)) -
                                                      g.column0,
                                                  reach_hi_c, g.columns - 1});
            // Columns whose cell, widened by the margin, lies inside the
            // narrowed disc: its corners are no farther than `inner`.
            std::int64_t whole_lo = 1, whole_hi = 0;
            const double far_y = std::max(std::abs(cy - y0), std::abs(cy - y1));
            if (inner > 0 && far_y < inner) {
                const double w = std::sqrt(inner * inner - far_y * far_y);
                whole_lo = static_cast<std::int64_t>(std::ceil((cx - w + m) / size)) - g.column0;
                whole_hi = static_cast<std::int64_t>(std::floor((cx + w - m) / size)) - 1 - g.column0;
            }
            for (std::int64_t col = col_lo; col <= col_hi; ++col)
                each(static_cast<std::size_t>(row * g.columns + col), col >= whole_lo && col <= whole_hi);
        }
    };
    for (const std::uint32_t i : gridded)
        for_cells(i, [&](std::size_t cell, bool whole) {
            if (whole && g.whole[cell] < 0) g.whole[cell] = static_cast<std::int32_t>(i);
            if (!whole) ++count[cell];
        });
    g.first.assign(cells + 1, 0);
    for (std::size_t c = 0; c < cells; ++c) g.first[c + 1] = g.first[c] + (g.whole[c] < 0 ? count[c] : 0);
    g.listed.resize(g.first[cells]);
    for (std::size_t c = 0; c < cells; ++c) count[c] = g.first[c];
    for (const std::uint32_t i : gridded)
        for_cells(i, [&](std::size_t cell, bool) {
            if (g.whole[cell] < 0) g.listed[count[cell]++] = i;
        });
    grid_ = std::move(g);
}

bool Observers::sees(Vec2 point) const {
    if (all_) return true;
    if (sources_.empty()) return false;
    if (grid_.columns == 0) return search_cells(point);
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return scan(point);
    const std::int64_t cx = cell_coordinate(point.x);
    const std::int64_t cy = cell_coordinate(point.y);
    for (const std::uint32_t i : loose_)
        if (eligible(sources_[i], cx, cy) && covers(sources_[i].source, point)) return true;
    // The grid cell within the point's 24 m cell.
    const double size = cell_m / grid_.split;
    const auto sub = [&](float v, std::int64_t cell) {
        const double at = std::floor((static_cast<double>(v) - static_cast<double>(cell) * cell_m) / size);
        return std::clamp<std::int64_t>(static_cast<std::int64_t>(at), 0, grid_.split - 1);
    };
    const std::int64_t column = cx * grid_.split + sub(point.x, cx) - grid_.column0;
    const std::int64_t row = cy * grid_.split + sub(point.y, cy) - grid_.row0;
    if (column < 0 || row < 0 || column >= grid_.columns || row >= grid_.rows) return false;
    const std::size_t cell = static_cast<std::size_t>(row * grid_.columns + column);
    if (const std::int32_t w = grid_.whole[cell]; w >= 0) {
        if (covers(sources_[static_cast<std::size_t>(w)].source, point)) return true;
        // Only if the margins were ever too thin: the plain search decides.
        return scan(point);
    }
    for (std::uint32_t k = grid_.first[cell]; k < grid_.first[cell + 1]; ++k)
        if (covers(sources_[grid_.listed[k]].source, point)) return true;
    return false;
}

bool Observers::search_cells(Vec2 point) const {
    const std::int64_t cx = cell_coordinate(point.x);
    const std::int64_t cy = cell_coordinate(point.y);
    const std::int64_t reach = reach_;
    const std::uint64_t side = 2 * static_cast<std::uint64_t>(reach) + 1;
    const std::uint64_t filled = cells_.size();
    // A huge radius (an infinite one from bad data) would make the square of
    // cells around the point astronomically large; past the number of filled
    // cells it is cheaper, and gives the same answer, to walk those instead.
    if (side > filled || side * side > filled) {
        for (const auto& [k, list] : cells_) {
            if (std::abs(column_of(k) - cx) > reach || std::abs(row_of(k) - cy) > reach) continue;
            for (const Source& s : list)
                if (covers(s, point)) return true;
        }
        return false;
    }
    for (std::int64_t i = -reach; i <= reach; ++i) {
        const std::int64_t c = cx + i;
        // Cells beyond the i32 range hold nothing: source cells saturate.
        if (!in_i32(c)) continue;
        for (std::int64_t j = -reach; j <= reach; ++j) {
            const std::int64_t r = cy + j;
            if (!in_i32(r)) continue;
            const auto it = cells_.find(key(c, r));
            if (it == cells_.end()) continue;
            for (const Source& s : it->second)
                if (covers(s, point)) return true;
        }
    }
    return false;
}

bool Observers::spots(const state::State& state, const state::Unit& unit, std::uint8_t seat) const {
    if (unit.owner.seat == seat) return true;
    if (all_) return true;
    if (!sees(unit.position)) return false;
    if (!unit.in_woods) return true;
    if (unit.revealed_until > state.tick) return true;
    return (unit.detected_by & forest::party_bit(ids::Owner::of_seat(seat))) != 0;
}

Sight sight(const world::World& world, const state::State& state, std::uint8_t seat) {
    const Observers eyes = Observers::of(world, state, seat);
    Sight out;
    for (const auto& [id, unit] : state.units)
        if (eyes.spots(state, unit, seat)) out.units.insert(out.units.end(), id);
    if (seat < state.remembered.size()) out.remembered = state.remembered[seat];
    for (const auto& [id, s] : state.structures) {
        if (s.seat == seat || !s.fogged || eyes.sees(s.position) || out.remembered.contains(id))
            out.structures.insert(out.structures.end(), id);
    }
    return out;
}

}  // namespace sim::fog
