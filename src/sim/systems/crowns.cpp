/*
 * Carries a tower's crown from purchase to readiness. The command handler asks refusal first, then
 * takes the gold and stores an unfinished crown with the tick at which it is due. Later, finish
 * marks due crowns as ready and reports them, and scout remembers which other seats have seen a
 * crowned tower. A tower holds one crown at most, and nothing here replaces or removes it.
 */
#include "sim/systems/crowns.h"

#include "core/num.h"
#include "sim/systems/commands/orders.h"

namespace sim::systems::crowns {

using state::State;

// An empty result also promises that the seat is in range, the crown is in the catalogue and the
// tower is in the state. The handler below looks all three up on the strength of that.
std::optional<std::string> refusal(const world::World& world, const State& state, std::uint8_t seat,
                                   ids::StructureId tower, const std::string& crown) {
    if (seat >= state.players.size() || !state.players[seat].in_match)
        return "seat " + std::to_string(seat) + " is not in the match";
    const auto& catalogue = world.data().structures.crowns;
    const auto wanted = catalogue.find(crown);
    if (wanted == catalogue.end()) return "there is no " + crown + " crown";
    const auto it = state.structures.find(tower);
    if (it == state.structures.end() || it->second.seat != seat || !it->second.standing)
        return "crowns go only on your own standing towers";
    const state::Structure& structure = it->second;
    if (structure.kind != state::StructureKind::Tower) return "only towers take crowns, not the gate or the wonder";
    if (const auto& current = structure.crown) {
        // Named as the players know it; a crown that has left the data is
        // still named by its key.
        const auto known = catalogue.find(current->crown);
        const std::string& name = known == catalogue.end() ? current->crown : known->second.name;
        if (current->ready) return "this tower already carries a " + name + " crown, and a crown cannot be changed";
        return "this tower is already building a " + name + " crown, and a crown cannot be changed";
    }
    const auto& def = wanted->second;
    const state::PlayerState& player = state.players[seat];
    if (player.level < def.level) return def.name + " crowns need level " + std::to_string(def.level);
    // Exactly the price is enough: 150 gold pays for a cost of 150.
    if (static_cast<float>(def.cost) > player.gold)
        return "a " + def.name + " crown costs " + std::to_string(def.cost) + " gold";
    return std::nullopt;
}

Finished finish(State state) {
    Finished out{std::move(state), {}};
    for (auto& [id, structure] : out.state.structures) {
        auto& crown = structure.crown;
        // A crown is due on its own tick: started at 100 with 40 ticks to build, it is ready at
        // 140. The ready flag keeps the event from being sent twice.
        if (!crown || crown->ready || crown->ready_at > out.state.tick) continue;
        crown->ready = true;
        out.events.push_back(event::Event::CrownReady{structure.seat, id, crown->crown});
    }
    return out;
}

State scout(State state, std::span<const SeatEyes> eyes) {
    for (auto& [id, structure] : state.structures) {
        if (!structure.standing || !structure.crown) continue;
        // Starts from the stored mask and only adds bits, so a seat that has seen the crown once
        // keeps that knowledge after losing sight of the tower.
        std::uint8_t mask = structure.crown->scouted;
        for (const auto& [seat, observers] : eyes) {
            // The mask has eight bits, one for each of the seats 0 to 7. Seat 3 has the bit 8, so
            // a mask of 1 becomes 9.
            if (seat == structure.seat || seat >= 8) continue;
            const auto bit = static_cast<std::uint8_t>(1u << seat);
            if ((mask & bit) != 0) continue;
            if (observers.sees(structure.position)) mask = static_cast<std::uint8_t>(mask | bit);
        }
        structure.crown->scouted = mask;
    }
    return state;
}

}  // namespace sim::systems::crowns

namespace sim::systems::commands {

Applied crown_tower(const world::World& world, state::State state, std::uint8_t seat,
                    const command::Command::CrownTower& c) {
    if (auto why = crowns::refusal(world, state, seat, c.tower, c.crown))
        return settle(std::move(state), std::move(*why));

    const auto& def = world.data().structures.crowns.at(c.crown);
    const std::uint64_t built_at = core::num::tick_add(state.tick, world.ticks(def.build_s));
    state::CrownState crown;
    crown.crown = c.crown;
    crown.started = state.tick;
    crown.ready_at = built_at;
    crown.volley_at = built_at;
    crown.ready = false;
    crown.scouted = 0;
    state.structures.at(c.tower).crown = std::move(crown);
    state.players[seat].gold -= static_cast<float>(def.cost);
    return settle(std::move(state), Success{{}, event::Event::CrownStarted{seat, c.tower, c.crown}});
}

}  // namespace sim::systems::commands
