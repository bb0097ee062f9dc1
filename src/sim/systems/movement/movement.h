// Unit movement: who a walker is for the terrain, which gates and bastions
// stand this tick, straight-line and single-point passability, sliding along
// walls, picking the next waypoint from a cached flow field, where a group
// sent to a point can actually get, and the per-tick step of every unit.
//
// Everything here reads one state and the immutable world. `advance` is the
// only function that returns a changed state, and it writes the stepped
// units only once every unit has been stepped from the state it was given,
// so no unit's result depends on the order in which units are stepped.
//
// Points that are not finite never enter the state through these rules: a
// non-finite point is never passable, a walker never heads for a
// non-finite destination, and a step whose end would not be finite leaves
// the unit where it stood.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/num.h"
#include "sim/ids.h"
#include "sim/map/grid.h"
#include "sim/map/map.h"
#include "sim/rules/modifiers.h"
#include "sim/pathing/gate_access.h"
#include "sim/pathing/pathing.h"
#include "sim/spatial.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::movement {

// Who walks, as far as the terrain cares.
struct Walker {
    // Woods share; none keeps the walker out of `Woods` cells.
    std::optional<float> woods;
    ids::Owner owner;
    // Body class 0..4 (`pathing::body_class`).
    std::uint8_t body = 0;

    // The unit's woods share, owner and the body class of its kind's radius
    // (class 0 for a kind missing from the data).
    static Walker of(const world::World& world, const state::State& state, const state::Unit& unit);

    // The walker's seat, or `pathing::neutral_seat`.
    std::uint8_t seat_byte() const;

    bool operator==(const Walker&) const = default;
};

// Body footprints per class for one grid, made on first use and kept: a
// walker's straight-line test needs its footprint for every sample.
class Footprints {
public:
    std::span<const map::grid::Cell> of(std::uint8_t body, float cell_m);

private:
    std::array<std::optional<std::vector<map::grid::Cell>>, 5> cells_;
    float cell_m_ = 0;
};

// Which gates and gate-tower bastions are open this tick.
struct Passage {
    // Per seat: no gate of that seat stands, so its gate cells are open.
    std::array<bool, 4> gates_open{true, true, true, true};
    // Per seat, bit k: no gate tower stands on bastion slot k.
    std::array<std::uint8_t, 4> bastions_open{3, 3, 3, 3};

    static Passage from_state(const world::World& world, const state::State& state);

    // The crossing rights of this walker under this passage.
    pathing::GateAccess access(const Walker& walker) const;

    // The cell under the point is on the grid and passable for the walker.
    // No clearance is tested.
    bool passable(const map::MapGeometry& map, const Walker& walker, Vec2 point) const;
    // A straight walk keeps the walker's whole body on passable cells,
    // sampled at most half a metre apart; the start point is not tested.
    bool clear_line(const map::MapGeometry& map, const Walker& walker, Vec2 from, Vec2 to) const;

    bool operator==(const Passage&) const = default;
};

using core::num::floor_i32;

// Grid::raw_cell_of, inlined for the sample loops.
inline map::grid::Cell cell_at(Vec2 p, float cell_m) { return {floor_i32(p.x / cell_m), floor_i32(p.y / cell_m)}; }

// 1 / cell_m when that is exact (cell_m a power of two whose inverse is a
// normal float, as the usual 1 m cells are), else 0. Then p * inverse and
// p / cell_m are the same real number rounded once, so the same float for
// every p, NaN and infinities included, and a multiply is much cheaper.
float exact_inverse(float cell_m);

// `cell_at` with the inverse from `exact_inverse` (0 for none).
inline map::grid::Cell cell_at(Vec2 p, float cell_m, float inverse) {
    if (inverse != 0.0f) return {floor_i32(p.x * inverse), floor_i32(p.y * inverse)};
    return cell_at(p, cell_m);
}

// The grid as one walker sees it: its rights, seat byte and footprint bound
// once, so that the many samples of a walk test only cells.
class Ground {
public:
    Ground(const map::grid::Grid& grid, const pathing::GateAccess& access, std::uint8_t seat,
           std::span<const map::grid::Cell> footprint)
        : grid_(&grid), access_(access), seat_(seat), footprint_(footprint), inverse_(exact_inverse(grid.cell_m())) {}
    Ground(const map::grid::Grid& grid, const Passage& passage, const Walker& walker, Footprints& footprints)
        : Ground(grid, passage.access(walker), walker.seat_byte(), footprints.of(walker.body, grid.cell_m())) {}

    // Off the grid, and any point that is not finite, is not passable.
    bool passable(Vec2 p) const;
    bool passable_cell(map::grid::Cell c) const {
        if (!grid_->contains(c.column, c.row)) return false;
        const map::grid::Terrain t = grid_->terrain_at(c.column, c.row);
        // Neighbouring cells mostly hold the same terrain.
        if (!(t == last_terrain_)) {
            last_terrain_ = t;
            last_passable_ = pathing::passable(t, access_, seat_);
        }
        return last_passable_;
    }
    // The cell and every footprint cell around it are on the grid and
    // passable.
    bool roomy_cell(map::grid::Cell c) const {
        // With a clearance the answer is one load: a cell is roomy exactly
        // when the nearest roomless cell is not the cell itself.
        if (clearance_) {
            return grid_->contains(c.column, c.row) &&
                   clearance_[static_cast<std::size_t>(c.column) + static_cast<std::size_t>(c.row) * grid_->side()] != 0;
        }
        return judge_cell(c);
    }
    bool clear_line(Vec2 from, Vec2 to) const;
    // With a clearance, how many of samples 1..n from `from` to `to`
    // (`sample`) lie in roomy cells before the first that does not (n when
    // all do); none without a clearance, or for points not finite or more
    // than a million metres out, which the caller walks sample by sample.
    std::optional<std::uint32_t> leading_roomy(Vec2 from, Vec2 to, std::uint32_t n) const;

    // The same ground with the clearance of its rights (`clearance_of`, one
    // byte per grid cell, row-major), which lets `clear_line` step over
    // samples that provably land where there is room.
    Ground with_clearance(const std::uint8_t* clearance) const {
        Ground g = *this;
        g.clearance_ = clearance;
        return g;
    }
    bool has_clearance() const { return clearance_ != nullptr; }

    // The grid's `raw_cell_of`, inlined.
    map::grid::Cell cell_at(Vec2 p) const { return movement::cell_at(p, grid_->cell_m(), inverse_); }

    const map::grid::Grid& grid() const { return *grid_; }
    std::span<const map::grid::Cell> footprint() const { return footprint_; }
    const pathing::GateAccess& access() const { return access_; }
    std::uint8_t seat() const { return seat_; }

private:
    // `roomy_cell` worked out from the terrain.
    bool judge_cell(map::grid::Cell c) const;

    const map::grid::Grid* grid_;
    pathing::GateAccess access_;
    std::uint8_t seat_;
    std::span<const map::grid::Cell> footprint_;
    const std::uint8_t* clearance_ = nullptr;
    float inverse_;  // `exact_inverse` of the cell size
    // `Blocked` is never passable.
    mutable map::grid::Terrain last_terrain_{};
    mutable bool last_passable_ = false;
};

// What `pathing::Pathing::clearance` keeps for the ground's rights: per
// cell, the distance in cells (the larger of the column and row steps) to
// the nearest cell without room for the ground's footprint, off the grid
// included, at most 255; 0 where the cell itself has none.
std::vector<std::uint8_t> clearance_of(const Ground& ground);

// Sample i of n on the segment: from * (1 - i/n) + to * (i/n).
inline Vec2 sample(Vec2 from, Vec2 to, std::uint32_t i, std::uint32_t n) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    return from * (1.0f - t) + to * t;
}
// max(1, ceil(2 * distance)) samples, at most half a metre apart.
std::uint32_t sample_count(Vec2 from, Vec2 to);

// Where a step from `from` toward `to` ends: `to`, else the axis-kept
// points, else `from`, else the first free point on rings round `to`, else
// `to` itself.
Vec2 slide(const Passage& passage, const map::MapGeometry& map, const Walker& walker, Vec2 from, Vec2 to);
Vec2 slide(const Ground& ground, Vec2 from, Vec2 to);

// What `waypoint` needs to know about the walker.
struct Mover {
    Walker walker;
    Passage passage;
    // Metres of the target's own ground that may block the last stretch of a
    // direct approach (a structure being attacked or repaired).
    std::optional<float> tolerance;
};

// The point to walk toward this tick: the aim itself when the way is clear,
// else a point along the flow field toward `path_goal`. A position, aim or
// path goal that is not finite gives the position: no walking.
Vec2 waypoint(const world::World& world, pathing::Pathing& pathing, const Mover& mover, Vec2 position, Vec2 aim,
              Vec2 path_goal);
// The same on a ground already bound to the mover's walker and passage.
Vec2 waypoint(const world::World& world, pathing::Pathing& pathing, const Ground& ground,
              std::optional<float> tolerance, Vec2 position, Vec2 aim, Vec2 path_goal);

// The point a move order for these units should use: the goal, or when it
// lies behind a closed gate the last cell centre before that gate. Ids not
// in the state are left out; with none left, or a goal that is not finite,
// the goal is returned unchanged.
Vec2 reach(const world::World& world, pathing::Pathing& pathing, const state::State& state,
           std::span<const ids::UnitId> units, Vec2 goal);

// The largest body class among the units; 0 for none.
std::uint8_t bulk(const world::World& world, std::span<const state::Unit* const> units);

// The body radius of a structure kind in the game data.
float structure_radius(const world::World& world, state::StructureKind kind);

// ---------------------------------------------------------------------------
// The per-tick step.

// A march's sideways scans for room (how far the way is open from the pivot
// to one side), kept for one tick: the samples of a scan lie at the same
// places however far it goes, so every member on that side with the same
// rights shares one scan, taken as far as the widest of them asks.
class SideRuns {
public:
    struct Key {
        std::uint32_t pivot_x = 0;  // bit patterns of the pivot and direction
        std::uint32_t pivot_y = 0;
        std::uint32_t dir_x = 0;
        std::uint32_t dir_y = 0;
        std::uint8_t seat = 0;
        pathing::GateAccess access;
        bool operator==(const Key&) const = default;
    };
    // How far a scan has got: the samples found open from the first on, and
    // whether the sample after them was found blocked.
    struct Scan {
        std::uint32_t open = 0;
        bool blocked = false;
    };
    // The scan kept for `key`, empty when there was none; valid until the
    // next call.
    Scan& scan(const Key& key);

private:
    static std::uint64_t hash(const Key& k);
    // An open-addressed table, a power of two long and at most half full:
    // members of many marches ask, and a scan is only a few samples, so a
    // node allocation per answer would cost more than the scan it saves.
    struct Slot {
        Key key;
        Scan scan;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// A round obstacle: a standing structure other than a gate.
struct Disc {
    Vec2 centre;
    float radius = 0;
};

// What every step of one `advance` reads, built once per call.
struct Context {
    // What a step needs of each unit, resolved once per call so that the
    // neighbour loops never look a kind up by name.
    struct Entry {
        const state::Unit* unit = nullptr;
        float radius = 0.5f;
        std::uint8_t body = 0;
        // Copies of the unit's fields that every neighbour loop reads, kept
        // side by side so those loops do not chase each unit's node.
        bool engaged = false;
        std::uint16_t owner = 0;  // `owner_code`
        Vec2 position;
        // The unit's woods share (`rules::modifiers::woods_share`).
        std::optional<float> woods;
        // Index into `speed_terms`: the terms of the unit's kind and owner.
        std::uint32_t terms = 0;
        // Unit vector from the unit toward where it heads (its goal, else
        // the point of its order); zero when it heads nowhere or is there.
        // Every neighbour of a walker asks for it, so it is made once.
        Vec2 heading{};
    };

    const world::World* world = nullptr;
    // The state with the marches already advanced.
    const state::State* state = nullptr;
    Passage passage;
    std::vector<Disc> discs;  // structure id order
    // The discs by centre x, (x, index) ascending, and the largest radius;
    // `disc_order` is empty when some centre or radius is not plain (not
    // finite, or beyond 1e6 m), and every step then weighs every disc.
    std::vector<std::pair<float, std::uint32_t>> disc_order;
    float disc_radius = 0;
    // Scratch: the discs a step weighs, ascending index.
    mutable std::vector<std::uint32_t> disc_near;
    spatial::SpatialIndex index;
    std::map<std::uint32_t, float> spans;  // march id -> span, metres

    // Speed terms per kind and owner present in `state`.
    std::vector<rules::modifiers::SpeedTerms> speed_terms;
    // Units of `state`, ascending id, and an id -> entry lookup.
    std::vector<Entry> entries;
    std::vector<std::uint32_t> slot_of;  // dense, from `first_id`; none = max
    std::uint32_t first_id = 0;
    // The largest entry radius, and whether every radius is below 1000 m
    // (so that the neighbour trimming applies to all).
    float max_radius = 0;
    bool plain_radii = true;

    // Scratch reused by every step.
    mutable Footprints footprints;
    mutable std::vector<const Entry*> neighbours;
    mutable std::vector<float> distances;  // from the stepping unit to each neighbour
    // The entries again, sorted into 1 m cells (`fine_cell`) over the box
    // they occupy, for the neighbour search of a plain step: it then looks
    // at the few cells within reach instead of the index's 4 m buckets.
    // Empty when some position is not finite or lies beyond 1e6 m, or the
    // box is too large.
    struct Fine {
        Vec2 position;
        float radius = 0;
        ids::UnitId id;
        std::uint32_t entry = 0;
    };
    std::vector<Fine> fine;
    std::vector<std::uint32_t> fine_start;  // per cell, row-major; one past the end too
    std::int64_t fine_x = 0;
    std::int64_t fine_y = 0;
    std::int64_t fine_w = 0;
    std::int64_t fine_h = 0;
    static std::int32_t fine_cell(float v) { return floor_i32(v); }

    // A unit near the stepping one, with its distance, as gathered.
    struct Near {
        ids::UnitId id;
        const Entry* entry = nullptr;
        float dist = 0;
    };
    mutable std::vector<Near> gathered;
    struct Limit {
        Vec2 normal;
        float gap = 0;
    };
    mutable std::vector<Limit> limits;
    // The clearances of the rights met in this call, kept alive here for
    // the grounds that point into them.
    struct Cleared {
        pathing::GateAccess access;
        std::uint8_t seat = 0;
        std::shared_ptr<const pathing::Pathing::Clearance> cells;
    };
    mutable std::vector<Cleared> cleared;
    // Sideways scans of the marches' formation spots in this call.
    mutable SideRuns side_runs;

    // A ground for this walker with the clearance of its rights, which
    // `pathing` keeps across ticks: every room judgement is then one load.
    Ground ground(const Walker& walker, pathing::Pathing& pathing) const;

    // The entry of a unit of `state`, or none.
    const Entry* find(ids::UnitId id) const;

    // An owner as one number: the seat, or 256 for the neutral owner.
    static std::uint16_t owner_code(const ids::Owner& owner) {
        return owner.seat ? std::uint16_t{*owner.seat} : std::uint16_t{256};
    }

    // `state` must outlive the context.
    static Context build(const world::World& world, const state::State& state, const Passage& passage);
};

// What a step changes in a unit.
struct Stepped {
    Vec2 position;
    state::Order order;
    std::uint32_t stuck = 0;
    // The walk ended this tick (arrival or giving up).
    bool finished = false;
};

// Moves every unit by one tick: the marches first, then every unit in id
// order from the state as it was after the marches.
state::State advance(const world::World& world, pathing::Pathing& pathing, state::State state);

state::Unit step_unit(const Context& context, pathing::Pathing& pathing, const state::Unit& unit);
Stepped step(const Context& context, pathing::Pathing& pathing, const state::Unit& unit);
// Writes a step into the unit: position, order, stuck ticks, and for a
// finished walk the march fields cleared and, for a seat's unit, its post.
void apply(state::Unit& unit, const Stepped& stepped);

// How hard a unit resists being pushed: radius squared times a factor of its
// order and whether the other unit has another owner.
float weight(const world::World& world, const state::Unit& unit, bool other_owner);
float weight(float radius, const state::Unit& unit, bool other_owner);
// Whether `unit` must keep out of `other`'s way this tick.
bool yields_to(const state::Unit& unit, const state::Unit& other);

}  // namespace sim::systems::movement
