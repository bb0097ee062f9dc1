#include "sim/pathing/flow_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/num.h"

namespace sim::pathing {

using map::grid::Cell;
using map::grid::Grid;
using map::grid::Kind;
using map::grid::step_offsets;

namespace {

constexpr std::uint32_t unreached = std::numeric_limits<std::uint32_t>::max();
// How far from the goal cell the goal is moved to find a passable cell.
constexpr std::int32_t snap_rings = 10;

// Whether the offset cell's nearest point lies strictly closer than c cells
// to the centre cell's centre.
bool in_clearance(float c, std::int64_t dx, std::int64_t dy) {
    const auto g = [](std::int64_t v) {
        return std::max(static_cast<float>(v < 0 ? -v : v) - 0.5f, 0.0f);
    };
    const float gx = g(dx);
    const float gy = g(dy);
    return c > std::sqrt(gx * gx + gy * gy);
}

// Clearance radius in cells and its ceiling.
struct Reach {
    float cells = 0;
    std::int32_t ceil = 0;
};

Reach reach_of(std::uint8_t body, float cell_m) {
    const float c = clearance_m(body) / cell_m;
    return {c, core::num::sat_cast<std::int32_t>(std::ceil(c))};
}

// A rectangle of grid cells, [column, column + width) x [row, row + height).
struct Rect {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    std::size_t size() const { return static_cast<std::size_t>(width) * height; }
};

// The square of half side `half` around a cell, clipped to the grid. The
// arithmetic is 64-bit so that any bound, however large, clips correctly.
Rect square_around(Cell c, std::int64_t half, std::uint32_t side) {
    const std::int64_t last = static_cast<std::int64_t>(side) - 1;
    const std::int64_t c0 = std::max<std::int64_t>(c.column - half, 0);
    const std::int64_t c1 = std::min<std::int64_t>(c.column + half, last);
    const std::int64_t r0 = std::max<std::int64_t>(c.row - half, 0);
    const std::int64_t r1 = std::min<std::int64_t>(c.row + half, last);
    return {static_cast<std::int32_t>(c0), static_cast<std::int32_t>(r0), static_cast<std::uint32_t>(c1 - c0 + 1),
            static_cast<std::uint32_t>(r1 - r0 + 1)};
}

// The passable cell nearest the goal cell within `snap_rings` rings: the
// first ring that holds one, and in it the smallest (distance squared, row,
// column). Rows and columns are scanned in ascending order, so keeping the
// first strictly nearer cell gives exactly that order.
std::optional<Cell> snap(const Grid& grid, Cell goal, const GateAccess& access, std::uint8_t seat) {
    for (std::int32_t r = 0; r <= snap_rings; ++r) {
        std::optional<Cell> best;
        std::int32_t best_d2 = 0;
        for (std::int32_t dy = -r; dy <= r; ++dy) {
            for (std::int32_t dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const Cell c{goal.column + dx, goal.row + dy};
                if (!grid.contains(c.column, c.row)) continue;
                if (!passable(grid.terrain_at(c.column, c.row), access, seat)) continue;
                const std::int32_t d2 = dx * dx + dy * dy;
                if (!best || d2 < best_d2) {
                    best = c;
                    best_d2 = d2;
                }
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

// Bits of the per-search terrain table.
constexpr std::uint8_t bit_passable = 1;
constexpr std::uint8_t bit_woods = 2;
constexpr std::uint8_t bit_enter = 4;

// Clearance memo values.
constexpr std::uint8_t memo_unknown = 0;
constexpr std::uint8_t memo_clear = 1;
constexpr std::uint8_t memo_tight = 2;

// The search's priority queue: Dial's bucket queue. Every step costs at
// most `max_step`, so all queued costs lie within [current, current +
// max_step] and a ring of more than max_step buckets holds each cost in its
// own bucket. A bucket is a list of fixed-size chunks taken from one shared
// pool and handed back as soon as they are read, so the pool only grows to
// the widest frontier of the search and nothing is allocated per entry.
//
// The discipline, which every machine must share because it decides between
// paths of exactly equal cost: the lowest cost is popped first, and entries
// of equal cost come out in the order they were pushed.
class BucketQueue {
public:
    explicit BucketQueue(std::uint32_t max_step) {
        std::uint32_t ring = 1;
        while (ring <= max_step) ring <<= 1;
        mask_ = ring - 1;
        buckets_.resize(ring);
        chunks_.reserve(64);
    }

    bool empty() const { return live_ == 0; }

    // `cost` must lie within [current(), current() + max_step].
    void push(std::uint32_t cell, std::uint64_t cost) {
        Bucket& b = buckets_[static_cast<std::size_t>(cost & mask_)];
        if (b.tail == none || chunks_[b.tail].used == chunk_cells) {
            const std::uint32_t c = take_chunk();
            if (b.tail == none) {
                b.head = c;
                b.read = 0;
            } else {
                chunks_[b.tail].next = c;
            }
            b.tail = c;
        }
        Chunk& t = chunks_[b.tail];
        t.cells[t.used++] = cell;
        ++live_;
    }

    // Pops the first entry of the cheapest non-empty bucket; its cost is
    // then current(). Only called when not empty.
    std::uint32_t pop() {
        for (;;) {
            Bucket& b = buckets_[static_cast<std::size_t>(current_ & mask_)];
            if (b.head != none) {
                Chunk& h = chunks_[b.head];
                if (b.read < h.used) {
                    --live_;
                    return h.cells[b.read++];
                }
                // The head chunk is read out: hand it back and go on with
                // the next one, or with the next cost once none is left.
                const std::uint32_t next = h.next;
                give_chunk(b.head);
                b.head = next;
                b.read = 0;
                if (next != none) continue;
                b.tail = none;
            }
            ++current_;
        }
    }

    std::uint64_t current() const { return current_; }

private:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint32_t chunk_cells = 30;

    struct Chunk {
        std::uint32_t next = none;
        std::uint32_t used = 0;
        std::uint32_t cells[chunk_cells];
    };
    struct Bucket {
        std::uint32_t head = none;
        std::uint32_t tail = none;
        std::uint32_t read = 0;  // entries of the head chunk already popped
    };

    std::uint32_t take_chunk() {
        std::uint32_t c = free_;
        if (c != none) {
            free_ = chunks_[c].next;
        } else {
            c = static_cast<std::uint32_t>(chunks_.size());
            chunks_.emplace_back();
        }
        chunks_[c].next = none;
        chunks_[c].used = 0;
        return c;
    }
    void give_chunk(std::uint32_t c) {
        chunks_[c].next = free_;
        free_ = c;
    }

    std::vector<Bucket> buckets_;
    std::vector<Chunk> chunks_;
    std::uint32_t free_ = none;
    std::uint64_t mask_ = 0;
    std::uint64_t current_ = 0;
    std::size_t live_ = 0;
};

}  // namespace

std::uint8_t body_class(float radius_m) {
    static constexpr float thresholds[] = {0.5f, 0.70710677f, 1.5f, 1.5811388f};
    const float r = radius_m - 0.25f;
    std::uint8_t body = 0;
    for (const float t : thresholds) {
        if (t <= r) ++body;  // false for NaN, so NaN gives 0
    }
    return body;
}

float clearance_m(std::uint8_t body) {
    static constexpr float table[] = {0.0f, 0.6f, 1.0f, 1.55f, 2.0f};
    return table[std::min<std::uint8_t>(body, 4)];
}

std::vector<Cell> footprint(std::uint8_t body, float cell_m) {
    const Reach reach = reach_of(body, cell_m);
    std::vector<Cell> out;
    const std::int64_t n = std::int64_t{reach.ceil} + 1;
    for (std::int64_t dx = -n; dx <= n; ++dx) {
        for (std::int64_t dy = -n; dy <= n; ++dy) {
            if (dx == 0 && dy == 0) continue;
            if (in_clearance(reach.cells, dx, dy)) {
                out.push_back({static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)});
            }
        }
    }
    return out;
}

FlowField FlowField::build_within(const Grid& grid, Vec2 goal_point, std::uint8_t seat, const GateAccess& access,
                                  std::optional<std::int32_t> bound) {
    FlowField field;
    const std::optional<Cell> asked = grid.cell_of(goal_point);
    if (!asked) return field;
    const std::optional<Cell> goal = snap(grid, *asked, access, seat);
    if (!goal) return field;

    const std::uint32_t side = grid.side();
    // The cells the search may reach: the grid, or the bound's square around
    // the chosen goal (a negative bound leaves the goal alone).
    const Rect rect = bound ? square_around(*goal, std::max<std::int64_t>(*bound, 0), side)
                            : Rect{0, 0, side, side};

    // Room for bodies: a cell is clear when every footprint cell is on the
    // grid and passable. When the clearance radius is wider than the grid
    // itself, some footprint cell is off the grid wherever the body stands,
    // so no cell is clear and the (huge) footprint is never listed.
    const std::uint8_t body = access.body;
    const Reach reach = reach_of(body, grid.cell_m());
    const bool wider_than_grid = body != 0 && std::int64_t{reach.ceil} - 1 >= std::int64_t{side} &&
                                 in_clearance(reach.cells, std::int64_t{reach.ceil} - 1, 0);
    std::vector<Cell> offsets;
    std::int64_t pad = 0;
    if (body != 0 && !wider_than_grid) {
        offsets = footprint(body, grid.cell_m());
        for (const Cell& o : offsets) pad = std::max<std::int64_t>({pad, std::abs(o.column), std::abs(o.row)});
    }

    // The search works on a table of the rectangle with a margin of at
    // least one cell (and at least the footprint's reach) all round, so
    // that neighbours, side cells and footprint cells are one addition away
    // and never need a bounds test. Per cell: on the grid and passable,
    // inside the rectangle and passable (the search may enter it), woods.
    const std::int64_t margin = std::max<std::int64_t>(pad, 1);
    const std::int64_t tc0 = std::int64_t{rect.column} - margin;
    const std::int64_t tr0 = std::int64_t{rect.row} - margin;
    const std::int64_t tw = std::int64_t{rect.width} + 2 * margin;
    const std::int64_t th = std::int64_t{rect.height} + 2 * margin;
    const auto table_size = static_cast<std::size_t>(tw * th);
    std::vector<std::uint8_t> bits(table_size, 0);
    {
        // Runs of equal terrain are common; judge each distinct run once.
        map::grid::Terrain last{};
        std::uint8_t last_bits = 0;  // the bits of `Blocked`
        const map::grid::Terrain* const terrain = grid.cells().data();
        const std::int64_t c_lo = std::max<std::int64_t>(tc0, 0) - tc0;
        const std::int64_t c_hi = std::min<std::int64_t>(tc0 + tw, side) - tc0;
        const std::int64_t r_lo = std::max<std::int64_t>(tr0, 0) - tr0;
        const std::int64_t r_hi = std::min<std::int64_t>(tr0 + th, side) - tr0;
        static_assert(bit_enter == bit_passable << 2);
        for (std::int64_t r = r_lo; r < r_hi; ++r) {
            const map::grid::Terrain* const row = terrain + (tr0 + r) * std::int64_t{side} + tc0;
            std::uint8_t* const out = bits.data() + r * tw;
            for (std::int64_t c = c_lo; c < c_hi; ++c) {
                const map::grid::Terrain t = row[c];
                if (!(t == last)) {
                    last = t;
                    last_bits = t.kind == Kind::Woods ? bit_woods : 0;
                    if (passable(t, access, seat)) last_bits |= bit_passable;
                }
                out[c] = last_bits;
            }
            // Inside the rectangle a passable cell may be entered. The
            // rectangle lies on the grid, so these columns were all filled.
            if (r >= margin && r < margin + std::int64_t{rect.height}) {
                for (std::int64_t c = margin; c < margin + std::int64_t{rect.width}; ++c)
                    out[c] = static_cast<std::uint8_t>(out[c] | ((out[c] & bit_passable) << 2));
            }
        }
    }

    // Search records over the table; copied into the field's rectangle at
    // the end.
    std::vector<std::uint32_t> costs(table_size, unreached);
    std::vector<std::uint8_t> dirs(table_size, 0);
    std::vector<std::uint8_t> memo(body != 0 ? table_size : 0, memo_unknown);
    std::vector<std::int64_t> foot;
    foot.reserve(offsets.size());
    for (const Cell& o : offsets) foot.push_back(o.column + o.row * tw);

    const std::uint32_t w = access.woods_cost;
    const bool woods_scaled = w != 0 && w != 1000;

    std::uint32_t max_step = 14;
    if (woods_scaled) max_step = (14 * (2 * std::max<std::uint32_t>(w, 1000)) + 1000) / 2000;
    if (body != 0) max_step *= 4;

    // Raw pointers: stores through the byte arrays would otherwise make the
    // compiler reload every vector's data pointer.
    const std::uint8_t* const cell = bits.data();
    std::uint32_t* const cost_of = costs.data();
    std::uint8_t* const dir_of = dirs.data();
    std::uint8_t* const memo_of = memo.data();
    const std::int64_t* const foot_begin = foot.data();
    const std::int64_t* const foot_end = foot.data() + foot.size();
    const auto clear = [&](std::int64_t at) {
        if (wider_than_grid) return false;
        for (const std::int64_t* f = foot_begin; f != foot_end; ++f) {
            if (!(cell[at + *f] & bit_passable)) return false;
        }
        return true;
    };

    const auto goal_at = static_cast<std::uint32_t>((goal->column - tc0) + (goal->row - tr0) * tw);
    cost_of[goal_at] = 0;

    // Dijkstra from the goal outward. A cell's record changes only on a
    // strictly cheaper cost, so among equal-cost paths the first one found
    // under the queue discipline stays.
    const std::size_t cells = rect.size();
    std::size_t reached = 0;
    BucketQueue queue(max_step);
    queue.push(goal_at, 0);
    while (!queue.empty()) {
        const std::uint32_t at = queue.pop();
        const std::uint64_t cost = queue.current();
        if (cost_of[at] < cost) continue;  // stale: a cheaper entry came first
        const std::uint32_t f_here = (cell[at] & bit_woods) ? w : 1000;
        // The eight successors in their fixed order, unrolled so that each
        // offset and step kind is a constant.
        const auto relax = [&]<int k>(std::integral_constant<int, k>) {
            constexpr std::int64_t dx = step_offsets[k][0];
            constexpr std::int64_t dy = step_offsets[k][1];
            const std::int64_t next = at + dx + dy * tw;
            const std::uint8_t there = cell[next];
            // Off the grid, beyond the bound or impassable.
            if (!(there & bit_enter)) return;
            std::uint32_t step = 10;
            if constexpr (dx != 0 && dy != 0) {
                // No corner cutting past either side cell.
                if (!(cell[at + dx] & bit_enter) || !(cell[at + dy * tw] & bit_enter)) return;
                step = 14;
            }
            if (woods_scaled) step = (step * (f_here + ((there & bit_woods) ? w : 1000)) + 1000) / 2000;
            if (body != 0) {
                std::uint8_t& m = memo_of[next];
                if (m == memo_unknown) m = clear(next) ? memo_clear : memo_tight;
                if (m == memo_tight) step *= 4;
            }
            // A path longer than the u32 cost range is left unreached rather
            // than wrapped around into a bogus short one.
            const std::uint64_t total = cost + step;
            if (total < cost_of[next]) {
                // Only cells inside the rectangle are entered, so this
                // counts the field's reached cells.
                reached += dir_of[next] == 0;
                cost_of[next] = static_cast<std::uint32_t>(total);
                dir_of[next] = static_cast<std::uint8_t>(k + 1);
                queue.push(static_cast<std::uint32_t>(next), total);
            }
        };
        relax(std::integral_constant<int, 0>{});
        relax(std::integral_constant<int, 1>{});
        relax(std::integral_constant<int, 2>{});
        relax(std::integral_constant<int, 3>{});
        relax(std::integral_constant<int, 4>{});
        relax(std::integral_constant<int, 5>{});
        relax(std::integral_constant<int, 6>{});
        relax(std::integral_constant<int, 7>{});
    }

    field.goal_ = goal;
    field.origin_ = {rect.column, rect.row};
    field.width_ = rect.width;
    field.height_ = rect.height;
    // Appended row by row rather than zero-filled and then overwritten.
    field.dirs_.reserve(cells);
    field.costs_.reserve(cells);
    for (std::uint32_t r = 0; r < rect.height; ++r) {
        const std::uint8_t* const from_dirs = dir_of + margin + (r + margin) * tw;
        const std::uint32_t* const from_costs = cost_of + margin + (r + margin) * tw;
        field.dirs_.insert(field.dirs_.end(), from_dirs, from_dirs + rect.width);
        field.costs_.insert(field.costs_.end(), from_costs, from_costs + rect.width);
    }
    field.reached_ = reached;
    return field;
}

std::optional<Cell> FlowField::goal() const { return goal_; }

std::optional<std::size_t> FlowField::local(Cell c) const {
    const std::int64_t dc = std::int64_t{c.column} - origin_.column;
    const std::int64_t dr = std::int64_t{c.row} - origin_.row;
    if (dc < 0 || dr < 0 || dc >= width_ || dr >= height_) return std::nullopt;
    return static_cast<std::size_t>(dc + dr * std::int64_t{width_});
}

std::optional<FlowField::Step> FlowField::step_at(Cell c) const {
    const std::optional<std::size_t> i = local(c);
    if (!i || dirs_[*i] == 0) return std::nullopt;
    const auto& o = step_offsets[dirs_[*i] - 1];
    return Step{{c.column - o[0], c.row - o[1]}, costs_[*i]};
}

std::optional<Vec2> FlowField::next_point(const Grid& grid, Vec2 p) const {
    const std::optional<Cell> c = grid.cell_of(p);
    if (!c || *c == goal_) return std::nullopt;
    // `step_at` without the cost: walkers follow a field many steps a tick
    // and need only the direction byte.
    const std::optional<std::size_t> i = local(*c);
    if (!i || dirs_[*i] == 0) return std::nullopt;
    const auto& o = step_offsets[dirs_[*i] - 1];
    return grid.centre_of(Cell{c->column - o[0], c->row - o[1]});
}

std::optional<float> FlowField::metres_from(const Grid& grid, Vec2 p) const {
    const std::optional<Cell> c = grid.cell_of(p);
    if (!c) return std::nullopt;
    if (*c == goal_) return 0.0f;
    const std::optional<Step> s = step_at(*c);
    if (!s) return std::nullopt;
    return (static_cast<float>(s->cost) / 10.0f) * grid.cell_m();
}

std::size_t FlowField::reached() const { return reached_; }

std::size_t FlowField::bytes() const {
    return dirs_.capacity() * sizeof(std::uint8_t) + costs_.capacity() * sizeof(std::uint32_t);
}

}  // namespace sim::pathing
