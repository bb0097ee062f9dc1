/*
 * Answers which unit counts as selected, with picked units taking precedence over the watched one,
 * and drops a watched unit that no longer counts.
 */
#include "client/battle/units/selection.h"

namespace client::battle::units {

bool Selection::picks(sim::ids::UnitId id) const {
    if (!picked.empty()) return picked.contains(id);
    return watched_unit && *watched_unit == id;
}

std::optional<sim::ids::UnitId> Selection::watched() const {
    if (!picked.empty()) return std::nullopt;
    return watched_unit;
}

bool forgets_watched(const scene::Scene& scene, const Selection& s) {
    if (!s.watched_unit) return false;
    const bool alone = s.picked.empty() && !s.building && s.pillars.empty();
    return !(alone && scene.unit(*s.watched_unit));
}

void forget_foreign(engine::Res<scene::Scene> scene, engine::ResMut<Selection> selection) {
    // Tests through `read()`, since mutable access would mark the selection changed on every run.
    if (forgets_watched(*scene, selection.read())) selection->watched_unit.reset();
}

}  // namespace client::battle::units
