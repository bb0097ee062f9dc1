#include "client/hud/selection/kinds.h"

#include <algorithm>

namespace client::hud::selection {

Kinds kinds_of(const std::vector<battle::scene::SceneUnit>& units, const protocol::kinds::Kinds& names,
               const battle::units::Selection& selection) {
    Kinds out;
    for (const sim::ids::UnitId id : selection.picked) {
        const auto it = std::lower_bound(units.begin(), units.end(), id,
                                         [](const battle::scene::SceneUnit& u, sim::ids::UnitId v) { return u.id < v; });
        if (it == units.end() || it->id != id) continue;
        const auto name = names.name(it->view.kind);
        const std::string_view key = name ? *name : std::string_view("?");
        auto entry = out.find(key);
        if (entry == out.end()) entry = out.emplace(std::string(key), Tally{}).first;
        Tally& t = entry->second;
        ++t.count;
        t.hp += it->view.hp;
        t.max_hp += it->view.max_hp;
    }
    return out;
}

std::optional<std::string> chosen(const Kinds& kinds, const std::optional<std::string>& focus) {
    if (focus && kinds.contains(*focus)) return focus;
    const Kinds::value_type* best = nullptr;
    // Key order ascending, so ">=" lets the last of equal counts win.
    for (const auto& entry : kinds)
        if (!best || entry.second.count >= best->second.count) best = &entry;
    if (!best) return std::nullopt;
    return best->first;
}

std::optional<std::string> shown_kind(const battle::scene::Scene& scene, const battle::units::Selection& selection,
                                      const config::Game& game, const Focus& focus) {
    return chosen(kinds_of(scene.units, game.kinds, selection), focus.kind);
}

std::string_view class_icon(const config::Game& game, const std::string& kind) {
    using data::model::unit::ClassTag;
    using data::model::unit::ModelClass;
    const auto* def = game.world ? game.world->unit_def(kind) : nullptr;
    if (!def) return "infantry";
    if (def->stats.has_class(ClassTag::Hero) || def->stats.has_class(ClassTag::MajorHero)) return "hero";
    switch (def->model) {
        case ModelClass::Archer:
            return "archer";
        case ModelClass::Mage:
        case ModelClass::Priest:
        case ModelClass::MountedMage:
            return "mage";
        case ModelClass::LightCavalry:
        case ModelClass::HeavyCavalry:
        case ModelClass::CavalryArcher:
            return "cavalry";
        case ModelClass::Siege:
            return "siege";
        case ModelClass::LightInfantry:
        case ModelClass::HeavyInfantry:
        case ModelClass::Spearman:
        case ModelClass::Worker:
            return "infantry";
    }
    return "infantry";
}

}  // namespace client::hud::selection
