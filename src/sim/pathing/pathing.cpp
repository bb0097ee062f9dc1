#include "sim/pathing/pathing.h"

#include <cassert>
#include <algorithm>

#include "sim/map/map.h"

namespace sim::pathing {

std::shared_ptr<const FlowField> Pathing::lookup(const map::MapGeometry& map, Vec2 goal, std::uint8_t seat,
                                                 const GateAccess& access, std::optional<std::int32_t> bound) {
    const Key key{map.grid.cell_of(goal).value_or(map::grid::Cell{-1, -1}), seat, access, bound};
    std::deque<Entry>& queue = bound ? bounded_ : unbounded_;
    const std::size_t capacity = bound ? bounded_capacity : unbounded_capacity;

    const auto hit = std::find_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.key == key; });
    if (hit != queue.end()) {
        // A hit becomes the most recently used entry.
        Entry entry = std::move(*hit);
        queue.erase(hit);
        assert(entry.field && "a cached field");
        queue.push_back(std::move(entry));
        return queue.back().field;
    }

    // Built from the goal point itself, not the key cell: both lie in the
    // same cell, and off the grid both give the empty field.
    auto field = std::make_shared<const FlowField>(FlowField::build_within(map.grid, goal, seat, access, bound));
    if (queue.size() >= capacity) queue.pop_front();
    queue.push_back({key, field});
    return field;
}

std::size_t Pathing::unbounded_size() const { return unbounded_.size(); }
std::size_t Pathing::bounded_size() const { return bounded_.size(); }

}  // namespace sim::pathing
