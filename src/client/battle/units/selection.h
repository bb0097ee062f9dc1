// The player's selection in the battle: the picked units, a unit watched
// without commanding it, the selected building and the selected spawn
// pillars of the local base. The editors keep the watched unit counting
// only while nothing is picked; `picks` is the test every presenter uses.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "client/battle/scene/scene.h"
#include "engine/engine.h"
#include "sim/ids.h"

namespace client::battle::units {

struct Selection {
    std::optional<sim::ids::StructureId> building;
    std::optional<sim::ids::UnitId> watched_unit;
    std::set<sim::ids::UnitId> picked;
    std::set<std::uint64_t> pillars;

    // Picked, or watched while nothing is picked.
    bool picks(sim::ids::UnitId id) const;
    // The watched unit, only while nothing is picked.
    std::optional<sim::ids::UnitId> watched() const;

    bool operator==(const Selection&) const = default;
};

// Whether the watched unit must go: it stays only while it is the whole
// selection and still in the scene.
bool forgets_watched(const scene::Scene& scene, const Selection& selection);

// The system: clears the watched unit when it must go; otherwise the
// selection is not touched (and not marked changed).
void forget_foreign(engine::Res<scene::Scene> scene, engine::ResMut<Selection> selection);

}  // namespace client::battle::units
