// What one seat can see. A seat's sight is a set of circles (its units,
// its standing structures, its live reveals and, for a while after it held
// the centre, the centre zone); `Observers` gathers them once and then
// answers many point and unit questions cheaply. The server filters each
// seat's frame and events with it, the bots read the state through `sight`,
// and the rules ask it before letting a seat aim at something.
//
// Everything here is a pure function of the world and the state: sight that
// lasts from tick to tick (detection in the woods, remembered structures,
// centre sight) is written into the state by the woods and vision systems.
//
//   const auto eyes = fog::Observers::of(world, state, seat);
//   if (eyes.spots(state, unit, seat)) ...
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::fog {

// Sources are filed by the 24 m cell their centre lies in.
inline constexpr float cell_m = 24.0f;

// One sight circle; a negative radius covers nothing, 0 only the centre.
struct Source {
    Vec2 centre;
    float radius_m = 0;

    bool operator==(const Source&) const = default;
};

class Observers {
public:
    // A seat's sight at the state's tick.
    static Observers of(const world::World& world, const state::State& state, std::uint8_t seat);
    // Sight of everything, for views where nothing is to be hidden.
    static Observers everything();

    // Whether some source covers the point; the rim counts as covered.
    bool sees(Vec2 point) const;
    // Whether the unit may be shown to `seat`, the seat these observers
    // belong to: its own units always, others where seen and not hidden in
    // the woods from that seat.
    bool spots(const state::State& state, const state::Unit& unit, std::uint8_t seat) const;

    bool sees_all() const { return all_; }
    // Cells searched on each side of a point's cell: ceil(largest radius /
    // 24), 0 with no sources.
    std::int32_t reach() const { return reach_; }

private:
    // A source and its 24 m cell.
    struct Filed {
        Source source;
        std::int32_t column = 0;
        std::int32_t row = 0;
    };
    // Sight of the sources near the points asked about, as a grid of cells
    // of 24 m / split a side laid over the sources' discs. A cell is either
    // inside one disc as a whole (`whole`, that source's index), or lists
    // every source whose disc may reach into it; a cell of neither is unseen.
    struct Grid {
        std::int64_t column0 = 0, row0 = 0;  // the first cell's index
        std::int64_t columns = 0, rows = 0;  // 0 when there is no grid
        std::int32_t split = 2;
        std::vector<std::int32_t> whole;   // per cell, -1 when no disc holds it all
        std::vector<std::uint32_t> first;  // per cell, where its list starts in `listed`; one more at the end
        std::vector<std::uint32_t> listed;
    };

    bool eligible(const Filed& f, std::int64_t column, std::int64_t row) const;
    // The plain search: some source within reach of the point's cell covers it.
    bool scan(Vec2 point) const;
    // The same through the cells of 24 m, for sources the grid cannot hold.
    bool search_cells(Vec2 point) const;
    void build_grid();

    std::vector<Filed> sources_;
    std::unordered_map<std::uint64_t, std::vector<Source>> cells_;  // filled only without a grid
    Grid grid_;
    std::vector<std::uint32_t> loose_;  // sources outside the grid, asked about every point
    std::int32_t reach_ = 0;
    bool all_ = false;
};

// What a seat may know about this tick.
struct Sight {
    std::set<state::UnitId> units;
    std::set<state::StructureId> structures;
    // The seat's memory of enemy structures, as the state holds it.
    std::map<state::StructureId, Vec2> remembered;

    bool operator==(const Sight&) const = default;
};

// The units the seat spots, and the structures it may be shown: its own,
// every structure not fogged, those it sees and those it remembers.
Sight sight(const world::World& world, const state::State& state, std::uint8_t seat);

}  // namespace sim::fog
