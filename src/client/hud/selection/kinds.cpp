#include "client/hud/selection/kinds.h"

#include <algorithm>

namespace client::hud::selection {

Kinds kinds_of(const std::vector<battle::scene::SceneUnit>& units, const protocol::kinds::Kinds& names,
               const battle::units::Selection& selection) {
    // Tallied by kind number first: a selection holds a few kinds, so the
    // names are looked up once per kind rather than once per unit.
    std::vector<std::pair<std::uint16_t, Tally>> by_index;
    auto at = units.begin();
    for (const sim::ids::UnitId id : selection.picked) {
        // Both run in ascending id order, so the search goes on from the last find.
        at = std::lower_bound(at, units.end(), id,
                              [](const battle::scene::SceneUnit& u, sim::ids::UnitId v) { return u.id < v; });
        if (at == units.end()) break;
        if (at->id != id) continue;
        const std::uint16_t kind = at->view.kind;
        auto entry = std::find_if(by_index.begin(), by_index.end(), [kind](const auto& e) { return e.first == kind; });
        if (entry == by_index.end()) entry = by_index.insert(by_index.end(), {kind, Tally{}});
        Tally& t = entry->second;
        ++t.count;
        t.hp += at->view.hp;
        t.max_hp += at->view.max_hp;
    }
    Kinds out;
    for (const auto& [kind, tally] : by_index) {
        const auto name = names.name(kind);
        const std::string_view key = name ? *name : std::string_view("?");
        auto entry = out.find(key);
        if (entry == out.end()) entry = out.emplace(std::string(key), Tally{}).first;
        Tally& t = entry->second;
        t.count += tally.count;
        t.hp += tally.hp;
        t.max_hp += tally.max_hp;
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

}  // namespace client::hud::selection
