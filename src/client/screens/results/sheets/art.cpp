/*
 * Resolves the icon materials into plain maps, so that the sheets only look things up and never
 * touch the icon store. What cannot be resolved for a badge is left out; the drawing code searches
 * the maps and goes without the icon.
 */
#include "client/screens/results/sheets/art.h"

#include "client/hud/icon/class_icon.h"
#include "client/hud/icon/hue.h"

namespace client::screens::results::sheets {

// A tile's icon name has to appear here, or Art::stat will not find it and the tile gets a default
// material.
const std::vector<std::string>& stat_names() {
    static const std::vector<std::string> names{"housing", "skull", "attack", "tower", "arcane", "gold",
                                                "level",   "weapons", "hero", "time",  "wonder"};
    return names;
}

hud::icon::Paint plain_paint() { return hud::icon::player_paint(); }

hud::icon::Paint gold_paint() {
    return {ui::Color::srgb(1.00f, 0.88f, 0.48f), ui::Color::srgb(0.72f, 0.50f, 0.16f), std::nullopt, 0.25f};
}

Art Art::gather(const Ink& ink, hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials) {
    Art art;
    // Without world data the badges stay empty, while the other three maps are still filled.
    if (ink.game.world) {
        const auto& heroes = ink.game.world->data().heroes;
        for (const auto& entry : ink.info.lineup) {
            if (!entry.hero) continue;
            const auto it = heroes.find(*entry.hero);
            // A hero the data does not know is skipped like a seat without one.
            if (it == heroes.end()) continue;
            const std::string& starter = it->second.starter;
            art.badges[entry.seat] = {starter, icons.material(starter, hud::icon::hue_paint(ink.game, starter), materials)};
        }
    }
    for (const auto& [seat, cards] : ink.ledger.cards) {
        auto& list = art.card_icons[seat];
        // Appending keeps the ledger's order of cards, which is the order the overview draws them
        // in.
        for (const std::string& card : cards) list.push_back(icons.material(card, hud::icon::hue_paint(ink.game, card), materials));
    }
    for (const auto& [kind, count] : ink.ledger.spawned) {
        const std::string icon(hud::icon::class_icon(ink.game, kind));
        art.kind_icons[kind] = {icon, icons.material(icon, plain_paint(), materials)};
    }
    for (const std::string& name : stat_names())
        art.stat_icons[name] = icons.material(name, name == "gold" ? gold_paint() : plain_paint(), materials);
    return art;
}

Material Art::stat(const std::map<std::string, Material>& icons, const std::string& name) {
    // A find leaves the const map as it is and makes an unknown name harmless.
    const auto it = icons.find(name);
    return it == icons.end() ? Material{} : it->second;
}

}  // namespace client::screens::results::sheets
