#include "sim/systems/upkeep/end_of_tick.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <variant>

#include "sim/systems/effects.h"
#include "sim/systems/upkeep/upkeep.h"

namespace sim::systems::upkeep::end_of_tick {

Tidied advance(const world::World& world, state::State state) {
    const std::uint64_t now = state.tick;

    // Heals are reckoned on the state as it entered the stage, before any
    // buff (a hit-point bonus among them) is dropped below.
    std::map<state::UnitId, float> healed;
    for (const auto& [id, unit] : state.units)
        if (const auto heal = systems::upkeep::delayed_heal(unit, world, state, now)) healed.emplace(heal->id, heal->hp);

    // Tidied in place: only the faded leave the map.
    std::vector<event::Event> events;
    for (auto at = state.units.begin(); at != state.units.end();) {
        state::Unit& unit = at->second;
        if (systems::effects::faded(unit, now)) {
            // Its time ran out: nobody killed it, so nobody is paid, and it
            // leaves no body to raise.
            events.push_back(event::Event{event::Event::UnitDied{unit.id, unit.owner, std::nullopt, 0.0f}});
            at = state.units.erase(at);
            continue;
        }
        std::erase_if(unit.buffs, [now](const state::Buff& buff) { return !buff.active(now); });
        if (const auto it = healed.find(at->first); it != healed.end()) unit.hp = it->second;
        ++at;
    }

    std::erase_if(state.reveals, [now](const state::Reveal& reveal) { return !reveal.active(now); });

    std::map<state::StructureId, state::Structure> structures;
    for (const auto& [id, structure] : state.structures)
        structures.emplace_hint(structures.end(), id, systems::upkeep::regenerate(structure, world, state));
    state.structures = std::move(structures);

    return {std::move(state), std::move(events)};
}

}  // namespace sim::systems::upkeep::end_of_tick
