/*
 * Answers the questions a bot's decisions ask about the state, limited to what its seat may know.
 * The constructor works out the seat's sight once, and the enemy queries filter the state's units
 * through it; own units need no such test. Each query walks the state anew and returns pointers
 * into it, so results must not outlive the state. densest() and centroid() work on plain points
 * and need no view.
 */
#include "sim/bot/view.h"

#include <string>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"

namespace sim::bot::view {
namespace {

bool owned_by(const state::Unit& unit, std::uint8_t seat) { return unit.owner.seat == seat; }

float distance(Vec2 a, Vec2 b) { return map::geometry::length(a - b); }

}  // namespace

// The sight is a snapshot of this state, so a view must not be kept for a later tick.
View::View(const world::World& world, const state::State& state, std::uint8_t seat)
    : world(world), state(state), sight(fog::sight(world, state, seat)), seat(seat) {}

Units View::own_units() const {
    Units out;
    for (const auto& [id, unit] : state.units)
        if (owned_by(unit, seat)) out.push_back(&unit);
    return out;
}

Units View::obedient_units() const {
    Units out;
    for (const auto& [id, unit] : state.units)
        if (owned_by(unit, seat) && rules::heroes::obeys(world.data(), state, unit)) out.push_back(&unit);
    return out;
}

Units View::enemy_units() const {
    Units out;
    for (const auto& [id, unit] : state.units)
        if (!owned_by(unit, seat) && sight.units.contains(id)) out.push_back(&unit);
    return out;
}

Units View::enemy_players_units() const {
    Units out;
    for (const auto& [id, unit] : state.units)
        if (!owned_by(unit, seat) && !unit.owner.is_neutral() && sight.units.contains(id)) out.push_back(&unit);
    return out;
}

bool View::opening_guards_stand() const {
    const std::string& kind = world.data().rules.opening_guards.unit;
    for (const auto& [id, unit] : state.units)
        if (unit.owner.is_neutral() && unit.kind == kind) return true;
    return false;
}

// The maximum comes from the modifier rules for this unit in this state, so the share can change
// while the hit points do not.
float View::health(const state::Unit& unit) const {
    const float share = unit.hp / rules::modifiers::max_hp(world, state, unit);
    return core::num::fmin(core::num::fmax(share, 0.0f), 1.0f);
}

const state::Structure* View::wonder_of(std::uint8_t owner) const {
    for (const auto& [id, structure] : state.structures)
        if (structure.seat == owner && structure.kind == state::StructureKind::Wonder && structure.standing)
            return &structure;
    return nullptr;
}

const state::Structure* View::gate_of(std::uint8_t owner) const {
    for (const auto& [id, structure] : state.structures)
        if (structure.seat == owner && structure.kind == state::StructureKind::Gate && structure.standing)
            return &structure;
    return nullptr;
}

// Every point is tried as the middle of a circle, so the work grows with the square of the list.
// On a line with points 0, 4 and 5 and radius 4, the circle around 4 holds all three, and the
// result is their mean 3 with count 3.
std::optional<std::pair<Vec2, std::uint32_t>> densest(const std::vector<Vec2>& points, float radius_m) {
    std::optional<std::pair<Vec2, std::uint32_t>> best;
    for (const Vec2 p : points) {
        Vec2 sum;
        std::uint32_t count = 0;
        for (const Vec2 q : points) {
            if (distance(p, q) <= radius_m) {
                sum = sum + q;
                ++count;
            }
        }
        if (!best || count > best->second) {
            // Never zero, since each point lies within its own circle for any radius from 0 up.
            const float n = static_cast<float>(count);
            best = std::pair{Vec2{sum.x / n, sum.y / n}, count};
        }
    }
    return best;
}

std::optional<Vec2> centroid(const std::vector<Vec2>& points) {
    // Without this return, the mean would divide by zero.
    if (points.empty()) return std::nullopt;
    Vec2 sum;
    for (const Vec2 p : points) sum = sum + p;
    const float n = static_cast<float>(points.size());
    return Vec2{sum.x / n, sum.y / n};
}

}  // namespace sim::bot::view
