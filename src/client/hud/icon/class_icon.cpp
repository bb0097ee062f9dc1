/*
 * Chooses an icon name for a unit kind from its definition in the loaded world, first by its class
 * tags and then by its model.
 */
#include "client/hud/icon/class_icon.h"

#include "sim/world.h"

namespace client::hud::icon {

std::string_view class_icon(const config::Game& game, const std::string& kind) {
    using data::model::unit::ClassTag;
    using data::model::unit::ModelClass;
    const auto* def = game.world ? game.world->unit_def(kind) : nullptr;
    if (!def) return "infantry";
    // Tested before the model, so a hero on a HeavyCavalry model gives "hero" and not "cavalry".
    if (def->stats.has_class(ClassTag::Hero) || def->stats.has_class(ClassTag::MajorHero)) return "hero";
    switch (def->model) {
        case ModelClass::Archer: return "archer";
        case ModelClass::Mage:
        case ModelClass::Priest:
        case ModelClass::MountedMage: return "mage";
        case ModelClass::LightCavalry:
        case ModelClass::HeavyCavalry:
        case ModelClass::CavalryArcher: return "cavalry";
        case ModelClass::Siege: return "siege";
        case ModelClass::LightInfantry:
        case ModelClass::HeavyInfantry:
        case ModelClass::Spearman:
        case ModelClass::Worker: return "infantry";
    }
    // Reached when model holds a value that none of the cases names.
    return "infantry";
}

}  // namespace client::hud::icon
