/*
 * Picks a kind's record by reference into the caller's game data, so the result must not outlive
 * that data.
 */
#include "sim/rules/structures.h"

namespace sim::rules {

const data::model::world::Structure& structure_def(const data::model::GameData& data, state::StructureKind kind) {
    const auto& s = data.structures;
    switch (kind) {
        case state::StructureKind::Tower: return s.tower;
        case state::StructureKind::Gate: return s.gate;
        case state::StructureKind::Wonder: return s.wonder;
        case state::StructureKind::Pillar: return s.pillar;
        case state::StructureKind::GateTower: return s.gate_tower;
    }
    // Reached only by a value outside the cases above, which gets the tower's record.
    return s.tower;
}

}  // namespace sim::rules
