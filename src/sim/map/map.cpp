/*
 * Turns the authored layout of one quarter into the full geometry of a match. build first rejects
 * a wrong player count or an oversized map, then makes the four bases, each laid out in seat 0's
 * frame and turned about the map centre. Tower and wonder positions from those finished bases
 * become footings on the grid, so the bases have to exist before the grid is assembled. The grid
 * starts from seat 0's shapes alone, then takes obstacles, footings and water in that order. Camps
 * come last and depend only on the layout and the centre.
 */
#include "sim/map/map.h"

#include <algorithm>

#include "core/num.h"
#include "core/numtext.h"
#include "data/limits.h"
#include "data/model/game_data.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"

namespace sim::map {


namespace {

// The layout is authored for exactly this many seats: four quarters.
constexpr std::uint32_t layout_players = 4;

Vec2 vec(const data::model::world::Point& p) { return {p[0], p[1]}; }

std::vector<Vec2> vec_list(const std::vector<data::model::world::Point>& points) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back(vec(p));
    return out;
}

grid::Circle circle(const data::model::world::Circle& c) { return {vec(c.centre), c.radius_m}; }

// The two gate-tower points in seat 0's frame: half the passage plus the
// bastion offset either side of the gate along the wall.
std::array<Vec2, 2> gate_tower_points(const data::model::world::MapParams& map) {
    const auto& layout = map.layout;
    // The direction runs from wall[0] to wall[1], so slot 0 is the tower on the wall[0] side. With
    // a 6 m passage and a 1 m bastion offset, k is 4 and the towers stand 4 m either side of the
    // gate.
    const Vec2 u = map::geometry::unit_or_zero(vec(layout.wall[1]) - vec(layout.wall[0]));
    const float k = map.gate_passage_m / 2.0f + layout.gate_bastion_m;
    const Vec2 gate = vec(layout.gate);
    return {gate - u * k, gate + u * k};
}

}  // namespace

std::string MapError::message() const {
    if (const auto* p = std::get_if<Players>(&value))
        return "the map layout supports " + std::to_string(layout_players) + " players, not " +
               std::to_string(p->players);
    // Whatever is not Players is read as TooLarge, so a third alternative in the variant would
    // need its own branch before this line or std::get would throw.
    return "a map of " + core::numtext::plain_f32(std::get<TooLarge>(value).size_m) + " m is past the budget of " +
           std::to_string(data::limits::max_grid_cells) + " grid cells";
}

std::vector<Vec2> vecs(const std::vector<Vec2>& points) { return points; }

Base base(const data::model::GameData& data, std::uint8_t seat, Vec2 centre) {
    const auto& map = data.map;
    const auto& layout = map.layout;
    const Vec2 gate = vec(layout.gate);

    Base b;
    b.courtyard = vec_list(layout.courtyard);
    b.spawn_pads = vec_list(layout.spawn_pads);
    for (const Vec2& pad : b.spawn_pads) {
        Vec2 v = map::geometry::unit_or_zero(gate - pad);
        // A pad exactly on the gate has no direction toward it, so +x stands in, still in seat 0's
        // frame and turned with the rest below. Normally a pad at (10, 10) with the gate at (10,
        // 30) and a 3 m ring gives (10, 13).
        if (v == Vec2{}) v = {1.0f, 0.0f};
        b.spawn_points.push_back(pad + v * layout.spawn_ring_m);
    }
    b.towers = vec_list(layout.main_corridor_towers);
    for (const auto& p : layout.side_corridor_towers) b.towers.push_back(vec(p));
    for (const auto& s : layout.shops) b.shops.push_back(circle(s));
    b.wall = {vec(layout.wall[0]), vec(layout.wall[1])};
    b.gate = gate;
    b.gate_towers = gate_tower_points(map);
    b.wonder = vec(layout.wonder);
    b.spawn_ring_m = layout.spawn_ring_m;
    b.forecourt_centre = vec(layout.forecourt.centre);
    b.forecourt_radius_m = layout.forecourt.radius_m;
    b.seat = seat;

    // Only the low two bits choose the quarter, so seat 5 would be turned like seat 1 while b.seat
    // still holds 5.
    const unsigned turns = seat & 3u;
    // Positions are turned in place, while radii and the ring distance are unaffected by rotation.
    // A new position field in Base needs its own turn call here, or it stays in seat 0's quarter
    // for every seat.
    const auto turn = [&](Vec2& p) { p = map::geometry::rotate_quarters(p, centre, turns); };
    for (Vec2& p : b.courtyard) turn(p);
    for (Vec2& p : b.spawn_pads) turn(p);
    for (Vec2& p : b.spawn_points) turn(p);
    for (Vec2& p : b.towers) turn(p);
    for (grid::Circle& s : b.shops) turn(s.centre);
    turn(b.wall[0]);
    turn(b.wall[1]);
    turn(b.gate);
    turn(b.gate_towers[0]);
    turn(b.gate_towers[1]);
    turn(b.wonder);
    turn(b.forecourt_centre);
    return b;
}

namespace {

// Seat 0's walking shapes: the land model's outlines (so the ground drawn and
// the ground walked share one list of lanes) plus the walls, gate, bastions
// and blocked circles only the grid needs.
grid::QuarterShapes quarter_shapes(const data::model::GameData& data, const land::Shapes& shapes) {
    const auto& map = data.map;
    const auto& layout = map.layout;
    grid::QuarterShapes q;
    q.lanes = shapes.lanes;
    // Den paths join the lanes, so the grid receives both as one list.
    q.lanes.insert(q.lanes.end(), shapes.den_paths.begin(), shapes.den_paths.end());
    q.courtyard = shapes.courtyard;
    q.den_circles = shapes.den_circles;
    for (const auto& s : layout.shops) q.blocked_circles.push_back(circle(s));
    for (const auto& pad : layout.spawn_pads) q.blocked_circles.push_back({vec(pad), layout.spawner_radius_m});
    const Vec2 u = map::geometry::unit_or_zero(vec(layout.wall[1]) - vec(layout.wall[0]));
    for (const Vec2& tower : gate_tower_points(map))
        q.bastions.push_back({tower, u, layout.gate_bastion_half_m[0], layout.gate_bastion_half_m[1]});
    q.wall_start = shapes.wall_start;
    q.wall_end = shapes.wall_end;
    q.gate = shapes.gate;
    q.wall_half_m = layout.wall_thickness_m / 2.0f;
    q.gate_half_m = map.gate_passage_m / 2.0f;
    q.forecourt = shapes.forecourt;
    q.centre = shapes.centre;
    q.middle_radius_m = shapes.middle_radius_m;
    return q;
}

}  // namespace

core::Result<MapGeometry, MapError> build(const data::model::GameData& data) {
    if (data.rules.match.players != layout_players)
        return core::unexpected(MapError{MapError::Players{data.rules.match.players}});
    const auto& map = data.map;
    // The grid's side in cells, as the grid itself rounds it.
    const std::uint64_t side =
        std::max<std::uint32_t>(1, core::num::sat_cast<std::uint32_t>(core::num::round_half_away(map.size_m)));
    // Checked before anything is rasterized; a map of exactly the budget is accepted.
    if (side * side > data::limits::max_grid_cells) return core::unexpected(MapError{MapError::TooLarge{map.size_m}});
    const Vec2 centre{map.size_m * 0.5f, map.size_m * 0.5f};

    MapGeometry g;
    for (std::uint8_t seat = 0; seat < 4; ++seat) g.bases.push_back(base(data, seat, centre));

    std::vector<grid::Circle> obstacles;
    for (const auto& o : data.decor.obstacles) obstacles.push_back(circle(o));
    std::vector<grid::Circle> footings;
    for (const Base& b : g.bases) {
        // These towers are already in their seats' quarters, so no turn is applied. The footing is
        // half a metre wider than the structure: a 2 m radius gives 2.5 m. Gate towers are not
        // added here, as their bastions enter through quarter_shapes.
        for (const Vec2& t : b.towers) footings.push_back({t, data.structures.tower.radius_m + 0.5f});
        footings.push_back({b.wonder, data.structures.wonder.radius_m + 0.5f});
    }

    const land::Shapes shapes = land::shapes(data);
    g.grid = land::with_water(grid::Grid::rasterize(map.size_m, quarter_shapes(data, shapes))
                                  .with_obstacles(obstacles)
                                  .with_footings(footings),
                              shapes, centre);

    // With the quarter as the outer loop, a camp's index is k times the number of dens plus the
    // den's index: with 3 dens, camp 7 is den 1 of quarter 2.
    for (unsigned k = 0; k < 4; ++k) {
        for (const auto& den : map.layout.dens) {
            CampSite site;
            site.centre = map::geometry::rotate_quarters(vec(den.clearing.centre), centre, k);
            // The map centre is the pivot of the turn, so it serves unturned as the target when a
            // den has no path.
            const Vec2 toward =
                den.path.empty() ? centre : map::geometry::rotate_quarters(vec(den.path.front()), centre, k);
            site.facing = map::geometry::unit_or_zero(toward - site.centre);
            // Keeps facing a unit vector even when the target coincides with the clearing's
            // centre.
            if (site.facing == Vec2{}) site.facing = {0.0f, 1.0f};
            site.radius_m = den.clearing.radius_m;
            site.barbarians = den.barbarians;
            g.camps.push_back(site);
        }
    }

    g.centre = centre;
    g.size_m = map.size_m;
    g.centre_zone_radius_m = map.centre_zone_radius_m;
    g.middle_radius_m = map.middle_diameter_m / 2.0f;
    return g;
}


}  // namespace sim::map
