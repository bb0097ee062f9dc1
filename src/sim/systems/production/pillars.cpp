/*
 * Answers questions about a seat's pillars and gate from the current structures: which pads
 * produce, how long a fallen pillar stays down, and which gate guards a structure. It only reads
 * the state, so an answer about pads or gates holds until a structure falls or is rebuilt.
 */
#include "sim/systems/production/pillars.h"

#include "sim/map/geometry.h"
#include "sim/systems/upkeep/upkeep.h"

namespace sim::systems::production::pillars {

using state::StructureKind;

std::vector<std::size_t> working_pads(const state::State& state, std::uint8_t seat, std::span<const Vec2> pads) {
    std::vector<const state::Structure*> own;
    for (const auto& [id, s] : state.structures)
        if (s.kind == StructureKind::Pillar && s.seat == seat) own.push_back(&s);

    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pads.size(); ++i) {
        bool works = true;
        for (const state::Structure* pillar : own) {
            // The first own pillar in reach decides and ends the search; a pad with none in reach
            // counts as working.
            if (map::geometry::length(pillar->position - pads[i]) < pad_reach_m) {
                works = pillar->standing;
                break;
            }
        }
        if (works) out.push_back(i);
    }
    return out;
}

float overload_seconds(const data::model::world::Structure& pillar, std::uint32_t falls) {
    // The structure upkeep already schedules rebuilds with this formula;
    // one definition keeps the two from drifting apart.
    return systems::upkeep::pillar_downtime_s(pillar, falls);
}

std::optional<state::Structure> shielded(const state::State& state, const state::Structure& structure) {
    if (structure.kind != StructureKind::Pillar && structure.kind != StructureKind::GateTower) return std::nullopt;
    // One standing gate of the same seat is enough, and the result is a copy of it. Once the gate
    // has fallen the answer is empty.
    for (const auto& [id, s] : state.structures)
        if (s.kind == StructureKind::Gate && s.seat == structure.seat && s.standing) return s;
    return std::nullopt;
}

}  // namespace sim::systems::production::pillars
