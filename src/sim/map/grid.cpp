/*
 * Builds the terrain grid from one quarter's shapes and answers queries on it. `rasterize` probes
 * each cell centre once, then `combine` merges the four samples that quarter turns bring onto a
 * cell. The obstacle and footing passes copy the finished cells and change open ones only, so
 * where their circles overlap the pass that runs first decides. Cells are stored row by row, at
 * column + row * side, and every pass and lookup relies on that layout.
 */
#include "sim/map/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace sim::map::grid {


char Terrain::picture() const {
    switch (kind) {
        case Kind::Open: return '.';
        // The low byte is reduced to one digit so that each cell stays one character wide.
        case Kind::Gate: return static_cast<char>('0' + (index & 0xff) % 10);
        case Kind::Woods: return ',';
        case Kind::Water: return '~';
        case Kind::Footing: return 'o';
        case Kind::Bastion: return 'b';
        case Kind::Blocked: break;
    }
    return '#';
}

namespace {

bool within(Vec2 p, const Circle& c) { return map::geometry::length(p - c.centre) <= c.radius_m; }

}  // namespace

// Compares the side of `p` with the side of the courtyard's mean corner: two cross products of
// equal sign give a positive product. The wall counts as an endless line here, so points beyond
// its ends are classified too.
bool QuarterShapes::behind_wall(Vec2 p) const {
    Vec2 mean{};
    for (const Vec2& v : courtyard) mean = mean + v;
    // An empty courtyard divides by 1, leaving the mean at the origin instead of NaN.
    const float count = static_cast<float>(courtyard.size() > 0 ? courtyard.size() : 1);
    mean = {mean.x / count, mean.y / count};
    const Vec2 d = wall_end - wall_start;
    return map::geometry::cross(d, p - wall_start) * map::geometry::cross(d, mean - wall_start) > 0.0f;
}

// The first matching shape wins, so the order of the tests is the rule for overlaps. Bastions come
// before the wall they may overlap, and the wall before the courtyard and lanes, so a lane
// crossing the wall opens it only within the gate's width.
QuarterSample QuarterShapes::probe(Vec2 p) const {
    using S = QuarterSample::Kind;
    for (const Circle& c : blocked_circles)
        if (within(p, c)) return {S::Blocked, 0};
    for (std::size_t i = 0; i < bastions.size(); ++i) {
        const OrientedRect& r = bastions[i];
        const Vec2 v = p - r.centre;
        const Vec2 u = r.axis;
        // The dot product measures along the axis and the cross product across it; both are in
        // metres only because the axis is a unit vector.
        if (std::fabs(map::geometry::dot(v, u)) <= r.half_length &&
            std::fabs(v.y * u.x - v.x * u.y) <= r.half_width)
            return {S::Bastion, static_cast<std::uint8_t>(i)};
    }
    if (map::geometry::distance_to_segment(p, wall_start, wall_end) <= wall_half_m) {
        const Vec2 u = map::geometry::unit_or_zero(wall_end - wall_start);
        // Both points are projected onto the wall, so only the distance along it counts. With the
        // gate at 20 m and a half width of 3 m, 17 m to 23 m is gate and the rest of the strip is
        // blocked.
        const float along = map::geometry::dot(p - wall_start, u) - map::geometry::dot(gate - wall_start, u);
        return {std::fabs(along) <= gate_half_m ? S::Gate : S::Blocked, 0};
    }
    if (map::geometry::point_in_polygon(p, courtyard)) return {S::Open, 0};
    if (within(p, forecourt)) return {S::Open, 0};
    if (map::geometry::length(p - centre) <= middle_radius_m) return {S::Open, 0};
    for (const Circle& c : den_circles)
        if (within(p, c)) return {S::Open, 0};
    for (const Lane& lane : lanes)
        if (map::geometry::distance_to_polyline(p, lane.line) <= lane.half_width_m) return {S::Open, 0};
    return {behind_wall(p) ? S::Enclosed : S::Wild, 0};
}

// Each kind is searched for in all four samples before the next kind is tried, so priority goes by
// kind first and by lowest seat second.
Terrain combine(const QuarterSample s[4]) {
    using S = QuarterSample::Kind;
    for (int k = 0; k < 4; ++k)
        if (s[k].kind == S::Blocked) return {Kind::Blocked, 0};
    for (int k = 0; k < 4; ++k)
        if (s[k].kind == S::Bastion)
            return {Kind::Bastion, static_cast<std::uint16_t>(k | (s[k].slot << 8))};
    for (int k = 0; k < 4; ++k)
        if (s[k].kind == S::Gate) return {Kind::Gate, static_cast<std::uint16_t>(k)};
    for (int k = 0; k < 4; ++k)
        if (s[k].kind == S::Open) return {Kind::Open, 0};
    // Enclosed land is tested after open ground, so one seat's lane stays walkable where it
    // crosses land behind another seat's wall.
    for (int k = 0; k < 4; ++k)
        if (s[k].kind == S::Enclosed) return {Kind::Blocked, 0};
    return {Kind::Woods, 0};
}

std::optional<Grid> Grid::from_cells(std::vector<Terrain> cells, std::uint32_t side, float cell_m) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(cell_m > 0.0f)) return std::nullopt;
    // The product is taken in 64 bits: a side of 65536 would wrap to 0 in 32 bits and match an
    // empty vector.
    if (cells.size() != std::uint64_t{side} * side) return std::nullopt;
    return Grid(std::move(cells), side, cell_m);
}

Grid Grid::rasterize(float size_m, const QuarterShapes& shapes) {
    const std::uint32_t side =
        std::max<std::uint32_t>(1, core::num::sat_cast<std::uint32_t>(core::num::round_half_away(size_m)));
    // Dividing by the rounded side makes the cells span the map exactly: 10.4 m gives 10 cells of
    // 1.04 m.
    const float cell_m = size_m / static_cast<float>(side);
    const std::size_t n = std::size_t{side} * side;
    // Every cell's sample is read by four cells (once per quarter), so each
    // is probed once up front.
    std::vector<QuarterSample> samples(n);
    for (std::uint32_t row = 0; row < side; ++row)
        for (std::uint32_t column = 0; column < side; ++column)
            samples[std::size_t{column} + std::size_t{row} * side] = shapes.probe(
                {(static_cast<float>(column) + 0.5f) * cell_m, (static_cast<float>(row) + 0.5f) * cell_m});
    const auto at = [&](std::uint32_t column, std::uint32_t row) {
        return samples[std::size_t{column} + std::size_t{row} * side];
    };
    std::vector<Terrain> cells(n);
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            // Sample k is this cell read as part of seat k's quarter: the
            // cell turned k quarter turns back about the grid centre.
            const QuarterSample s[4] = {
                at(column, row),
                at(row, side - 1 - column),
                at(side - 1 - column, side - 1 - row),
                at(side - 1 - row, column),
            };
            cells[std::size_t{column} + std::size_t{row} * side] = combine(s);
        }
    }
    return Grid(std::move(cells), side, cell_m);
}

namespace {

// The first circle holding the cell's centre turns an open cell into `with`.
std::vector<Terrain> cover_open(const Grid& g, const std::vector<Circle>& circles, Kind with) {
    std::vector<Terrain> cells = g.cells();
    const std::uint32_t side = g.side();
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            Terrain& t = cells[std::size_t{column} + std::size_t{row} * side];
            // Gates, bastions and cells already covered by an earlier pass keep their kind, even
            // inside a circle.
            if (t.kind != Kind::Open) continue;
            const Vec2 c = g.centre_of({static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)});
            for (const Circle& circle : circles) {
                if (within(c, circle)) {
                    t = {with, 0};
                    break;
                }
            }
        }
    }
    return cells;
}

}  // namespace

Grid Grid::with_obstacles(const std::vector<Circle>& circles) const {
    return Grid(cover_open(*this, circles, Kind::Blocked), side_, cell_m_);
}

Grid Grid::with_footings(const std::vector<Circle>& circles) const {
    return Grid(cover_open(*this, circles, Kind::Footing), side_, cell_m_);
}

Cell Grid::raw_cell_of(Vec2 p) const {
    // Flooring matters below zero: -0.5 m with 1 m cells gives cell -1, off the grid, where
    // truncation would give cell 0.
    return {core::num::sat_cast<std::int32_t>(std::floor(p.x / cell_m_)),
            core::num::sat_cast<std::int32_t>(std::floor(p.y / cell_m_))};
}

std::optional<Cell> Grid::cell_of(Vec2 p) const {
    const Cell c = raw_cell_of(p);
    if (!contains(c.column, c.row)) return std::nullopt;
    return c;
}

bool Grid::open_within(Vec2 p, float radius_m) const {
    const std::optional<Cell> here = cell_of(p);
    if (!here) return false;
    // Half-width of the scanned square in cells: 2.5 m with 1 m cells gives 3. A negative radius
    // scans the point's own cell only, and the distance test below then rejects it.
    const std::int32_t n = core::num::sat_cast<std::int32_t>(std::ceil(core::num::fmax(radius_m, 0.0f) / cell_m_));
    const Vec2 m = centre_of(*here);
    // Only cells on the grid can match, so the scan is clipped to it; the
    // square is what limits the work for a huge radius.
    const std::int64_t c0 = std::max<std::int64_t>(0, std::int64_t{here->column} - n);
    // Summed in 64 bits because a saturated `n` added to a column would overflow 32 bits.
    const std::int64_t c1 = std::min<std::int64_t>(std::int64_t{side_} - 1, std::int64_t{here->column} + n);
    const std::int64_t r0 = std::max<std::int64_t>(0, std::int64_t{here->row} - n);
    const std::int64_t r1 = std::min<std::int64_t>(std::int64_t{side_} - 1, std::int64_t{here->row} + n);
    for (std::int64_t r = r0; r <= r1; ++r) {
        for (std::int64_t c = c0; c <= c1; ++c) {
            const Cell cell{static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)};
            if (!terrain_at(cell.column, cell.row).walkable()) continue;
            // The square's corners lie farther away than the radius, so each walkable cell is
            // still measured.
            if (radius_m >= map::geometry::length(centre_of(cell) - m)) return true;
        }
    }
    return false;
}

std::string Grid::picture() const {
    std::string out;
    out.reserve(std::size_t{side_} * (side_ + 1));
    for (std::uint32_t row = 0; row < side_; ++row) {
        for (std::uint32_t column = 0; column < side_; ++column)
            out.push_back(cells_[std::size_t{column} + std::size_t{row} * side_].picture());
        out.push_back('\n');
    }
    return out;
}

}  // namespace sim::map::grid
