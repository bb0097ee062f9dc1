/*
 * Leaves a building's remains as children of its entity: stump and gate_rubble each spawn one kit
 * prop squashed to 0.38 of its height and tinted with the same colour, while topple spawns nothing
 * and only writes the tower's scale into the caller's transform.
 */
#include "client/battle/structures/ruined.h"

#include "client/battle/grades/measures.h"
#include "client/battle/grades/spawn.h"
#include "client/battle/shafts/shaft.h"
#include "client/kit/components.h"

namespace client::battle::structures {

namespace {

const grades::Srgb rubble_tint{0.55f, 0.50f, 0.46f, 1.0f};

shafts::Shaft shaft_of(const grades::Stretch& s) {
    return {s.skirt_top, s.skirt_pivot, s.skirt_from, s.skirt_keep, s.low, s.high, s.factor};
}

}  // namespace

void topple(engine::Commands&, const FallenTower& tower, engine::Transform& tf, float) {
    // The falling copy is the ruins module's; the building only hands over
    // the pose the tower stood in.
    tf.scale = tower.scale;
}

// The stump has no offset of its own, so it sits at the building's origin; a tower scale of {2, 3,
// 2} gives it {2, 1.14, 2}.
void stump(engine::Commands& commands, engine::Entity building, const FallenTower& tower) {
    commands
        .spawn(engine::Transform{{}, engine::Quat::identity(), {tower.scale.x, 0.38f * tower.scale.y, tower.scale.z}},
               kit::KitProp{std::string(grades::tower_row(tower.tier).base)}, kit::KitTint{grades::linear(rubble_tint)},
               engine::Visibility::inherited, shaft_of(grades::footing(tower.tier)))
        .set_parent(building);
}

void gate_rubble(engine::Commands& commands, engine::Entity building, const Rubble& rubble) {
    const float s = rubble.size;
    commands
        .spawn(engine::Transform{rubble.translation, engine::Quat::identity(), {s, 0.38f * s, s}},
               kit::KitProp{rubble.name}, kit::KitTint{grades::linear(rubble_tint)}, engine::Visibility::inherited)
        .set_parent(building);
}

}  // namespace client::battle::structures
