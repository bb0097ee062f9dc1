/*
 * Carries each seat's sight over to the next tick in a fixed order: centre sight deadlines first,
 * then observers for the seats still playing, then their memories, and last the crowned towers.
 * The observers are built once per seat and serve both the memory update and the scouting. The
 * state is taken by value and handed on with its new parts.
 */
#include "sim/systems/vision.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/systems/crowns.h"

namespace sim::systems::vision {

namespace {

using Memory = std::map<state::StructureId, Vec2>;
using SeatEyes = crowns::SeatEyes;

}  // namespace

std::uint64_t zone_sight(const world::World& world, const state::State& state, const state::PlayerState& player) {
    const Vec2 centre = world.map().centre;
    const float radius = world.map().centre_zone_radius_m;
    for (const auto& [id, unit] : state.units) {
        if (unit.owner.seat != player.seat) continue;
        // One unit is enough, so the search ends at the first; each tick spent inside moves the
        // deadline forward.
        if (map::geometry::length(unit.position - centre) <= radius)
            return core::num::tick_add(state.tick, world.ticks(centre_linger_s));
    }
    return player.centre_sight_until;
}

// Copies the old memory without what is seen to be gone, then adds what is in sight now.
Memory update(const state::State& state, std::uint8_t seat, const fog::Observers& observers, const Memory& memory) {
    Memory out;
    for (const auto& [id, at] : memory) {
        const auto it = state.structures.find(id);
        const bool gone = it == state.structures.end() || !it->second.standing;
        // A structure that fell out of sight stays remembered, because the seat has had no chance
        // to notice.
        if (gone && observers.sees(at)) continue;
        out.emplace(id, at);
    }
    for (const auto& [id, structure] : state.structures) {
        if (!structure.fogged || !structure.standing || structure.seat == seat) continue;
        // Overwrites the place copied above, which a plain emplace would leave as it was.
        if (observers.sees(structure.position)) out.insert_or_assign(id, structure.position);
    }
    return out;
}

state::State advance(const world::World& world, state::State state) {
    std::vector<std::uint64_t> sight_until;
    sight_until.reserve(state.players.size());
    for (const state::PlayerState& player : state.players) sight_until.push_back(zone_sight(world, state, player));
    for (std::size_t i = 0; i < state.players.size(); ++i) state.players[i].centre_sight_until = sight_until[i];

    // Seen with the centre sight just granted; seats that are out see nothing.
    std::vector<SeatEyes> eyes;
    std::vector<std::optional<std::size_t>> eyes_of_player(state.players.size());
    for (std::size_t i = 0; i < state.players.size(); ++i) {
        const state::PlayerState& player = state.players[i];
        if (!player.in_match) continue;
        // Seats that are out get no observers, so the two indices drift apart: with the second of
        // three players out, the third player's observers sit at index 1.
        eyes_of_player[i] = eyes.size();
        eyes.emplace_back(player.seat, fog::Observers::of(world, state, player.seat));
    }

    std::vector<Memory> remembered;
    remembered.reserve(state.players.size());
    for (std::size_t i = 0; i < state.players.size(); ++i) {
        const std::uint8_t seat = state.players[i].seat;
        // A seat beyond the stored list starts with an empty memory.
        Memory old = seat < state.remembered.size() ? state.remembered[seat] : Memory{};
        if (eyes_of_player[i])
            remembered.push_back(update(state, seat, eyes[*eyes_of_player[i]].second, old));
        else
            remembered.push_back(std::move(old));
    }
    // Replaced only after the loop, as each pass still reads the old list.
    state.remembered = std::move(remembered);

    return crowns::scout(std::move(state), eyes);
}

}  // namespace sim::systems::vision
