// The match's cache of flow fields. It lives inside the match value, is
// carried from tick to tick and never shared between matches. Two queues in
// order of last use, least recently used at the front: 64 fields built
// without a bound and 256 built with one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <list>
#include <unordered_map>
#include <memory>
#include <optional>
#include <span>

#include "sim/map/grid.h"
#include "sim/pathing/flow_field.h"
#include "sim/pathing/gate_access.h"
#include "sim/vec2.h"

namespace sim::map {
struct MapGeometry;
}

namespace sim::pathing {

class Pathing {
public:
    static constexpr std::size_t unbounded_capacity = 64;
    static constexpr std::size_t bounded_capacity = 256;

    std::shared_ptr<const FlowField> field(const map::MapGeometry& map, Vec2 goal, std::uint8_t seat,
                                           const GateAccess& access) {
        return lookup(map, goal, seat, access, std::nullopt);
    }
    std::shared_ptr<const FlowField> field_within(const map::MapGeometry& map, Vec2 goal, std::uint8_t seat,
                                                  const GateAccess& access, std::int32_t bound) {
        return lookup(map, goal, seat, access, bound);
    }
    std::shared_ptr<const FlowField> lookup(const map::MapGeometry& map, Vec2 goal, std::uint8_t seat,
                                            const GateAccess& access, std::optional<std::int32_t> bound);

    std::size_t unbounded_size() const;
    std::size_t bounded_size() const;

    // Per grid cell (row-major), how far in cells, counted as the larger of
    // the column and row steps, the nearest cell lies where a walker of
    // this seat and these rights has no room for its body (off the grid
    // counts as such), at most 255; 0 where the cell itself has none. Made
    // by `make` the first time and kept, like the fields, for the grid the
    // cache serves: room hangs on the rights only through the gates and
    // bastions, the body and whether woods may be entered at all.
    // The body's room is the footprint: the cells round a cell that must
    // be passable too.
    using Clearance = std::vector<std::uint8_t>;
    std::shared_ptr<const Clearance> clearance(std::uint8_t seat, const GateAccess& access,
                                               std::span<const map::grid::Cell> footprint,
                                               const std::function<Clearance()>& make);

private:
    struct Cleared {
        std::uint8_t seat = 0;
        GateAccess access;
        std::vector<map::grid::Cell> footprint;
        std::shared_ptr<const Clearance> cells;
        std::uint64_t used = 0;  // `clearance_clock_` at the last use
    };
    // Few rights meet in one match; the least recently used goes first.
    static constexpr std::size_t clearance_capacity = 16;
    std::vector<Cleared> cleared_;
    std::uint64_t clearance_clock_ = 0;

    // Everything a field depends on besides the grid. The cell is the goal
    // point's cell, (-1, -1) off the grid.
    struct Key {
        map::grid::Cell cell;
        std::uint8_t seat = 0;
        GateAccess access;
        std::optional<std::int32_t> bound;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const FlowField> field;
    };
    // One queue in order of last use, least recently used at the front, with
    // an index by key so a lookup does not walk the queue.
    struct Queue {
        std::list<Entry> order;
        std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> by_key;

        Queue() = default;
        // A copy indexes its own list (the fields themselves are shared).
        Queue(const Queue& other) : order(other.order) { reindex(); }
        Queue& operator=(const Queue& other) {
            if (this != &other) {
                order = other.order;
                reindex();
            }
            return *this;
        }
        Queue(Queue&&) noexcept = default;
        Queue& operator=(Queue&&) noexcept = default;

        void reindex();
    };
    Queue unbounded_;
    Queue bounded_;
};

}  // namespace sim::pathing
