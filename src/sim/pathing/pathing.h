// The match's cache of flow fields. It lives inside the match value, is
// carried from tick to tick and never shared between matches. Two queues in
// order of last use, least recently used at the front: 64 fields built
// without a bound and 256 built with one.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <memory>
#include <optional>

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

private:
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
