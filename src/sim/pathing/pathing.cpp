#include "sim/pathing/pathing.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "sim/map/map.h"

namespace sim::pathing {

std::size_t Pathing::KeyHash::operator()(const Key& k) const {
    // The key's fields folded in a word at a time, each multiplied through;
    // equality, not the hash, decides a hit. Every walker looks its field up
    // every tick, so this stays a handful of multiplies.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    const auto mix = [&h](std::uint64_t v) {
        h = (h ^ v) * 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
    };
    mix(static_cast<std::uint32_t>(k.cell.column));
    mix(static_cast<std::uint32_t>(k.cell.row));
    mix(k.seat);
    const GateAccess& a = k.access;
    mix(std::uint64_t{a.gates_open[0]} | std::uint64_t{a.gates_open[1]} << 1 | std::uint64_t{a.gates_open[2]} << 2 |
        std::uint64_t{a.gates_open[3]} << 3 | std::uint64_t{a.own_gate} << 4 | std::uint64_t{a.body} << 8 |
        std::uint64_t{a.woods_cost} << 16);
    mix(std::uint64_t{a.bastions_open[0]} | std::uint64_t{a.bastions_open[1]} << 8 |
        std::uint64_t{a.bastions_open[2]} << 16 | std::uint64_t{a.bastions_open[3]} << 24);
    mix(k.bound ? (std::uint64_t{1} << 32) | static_cast<std::uint32_t>(*k.bound) : 0);
    return static_cast<std::size_t>(h);
}

std::shared_ptr<const FlowField> Pathing::lookup(const map::MapGeometry& map, Vec2 goal, std::uint8_t seat,
                                                 const GateAccess& access, std::optional<std::int32_t> bound) {
    const Key key{map.grid.cell_of(goal).value_or(map::grid::Cell{-1, -1}), seat, access, bound};
    Queue& queue = bound ? bounded_ : unbounded_;
    const std::size_t capacity = bound ? bounded_capacity : unbounded_capacity;

    if (const auto hit = queue.by_key.find(key); hit != queue.by_key.end()) {
        // A hit becomes the most recently used entry.
        assert(hit->second->field && "a cached field");
        queue.order.splice(queue.order.end(), queue.order, hit->second);
        return queue.order.back().field;
    }

    // Built from the goal point itself, not the key cell: both lie in the
    // same cell, and off the grid both give the empty field.
    auto field = std::make_shared<const FlowField>(FlowField::build_within(map.grid, goal, seat, access, bound));
    if (queue.order.size() >= capacity) {
        queue.by_key.erase(queue.order.front().key);
        queue.order.pop_front();
    }
    queue.order.push_back({key, field});
    queue.by_key.emplace(key, std::prev(queue.order.end()));
    return field;
}

void Pathing::Queue::reindex() {
    by_key.clear();
    for (auto it = order.begin(); it != order.end(); ++it) by_key.emplace(it->key, it);
}

std::shared_ptr<const Pathing::Clearance> Pathing::clearance(std::uint8_t seat, const GateAccess& access,
                                                             std::span<const map::grid::Cell> footprint,
                                                             const std::function<Clearance()>& make) {
    // Only whether woods may be entered matters to room, not their cost.
    GateAccess key = access;
    key.woods_cost = access.woods_cost != 0 ? 1 : 0;
    ++clearance_clock_;
    for (Cleared& c : cleared_) {
        if (c.seat == seat && c.access == key &&
            std::equal(footprint.begin(), footprint.end(), c.footprint.begin(), c.footprint.end())) {
            c.used = clearance_clock_;
            return c.cells;
        }
    }
    if (cleared_.size() == clearance_capacity) {
        cleared_.erase(std::min_element(cleared_.begin(), cleared_.end(),
                                        [](const Cleared& a, const Cleared& b) { return a.used < b.used; }));
    }
    cleared_.push_back(Cleared{seat, key, {footprint.begin(), footprint.end()},
                               std::make_shared<const Clearance>(make()), clearance_clock_});
    return cleared_.back().cells;
}

std::size_t Pathing::unbounded_size() const { return unbounded_.order.size(); }
std::size_t Pathing::bounded_size() const { return bounded_.order.size(); }

}  // namespace sim::pathing
