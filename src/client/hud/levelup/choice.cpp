// What the chooser offers, derived from the frame and the game data, and
// the fixed words it says. Pure: no engine state.
#include <algorithm>
#include <variant>

#include <fmt/format.h>

#include "client/hud/levelup/levelup.h"

namespace client::hud::levelup {

using data::model::progression::UnitGroup;

// Gives at most one card per path, Light before Dark whatever their order in the hero's data. If
// two cards share level and path the first one counts, and a path without a card is left out, so
// the result may hold one card or none.
std::vector<Card> cards_at(const Hero& hero, std::uint32_t level) {
    std::vector<Card> out;
    for (const Path path : {Path::Light, Path::Dark}) {
        const auto it = std::find_if(hero.cards.begin(), hero.cards.end(),
                                     [&](const Card& c) { return c.level == level && c.path == path; });
        if (it != hero.cards.end()) out.push_back(*it);
    }
    return out;
}

// There is no choice without a frame, without a pending level, or when the hero's key is not in
// the data. The hero and cards are copied into the Choice.
std::optional<Choice> pending_choice(const battle::scene::Scene& scene, const data::model::GameData& data) {
    if (!scene.frame || !scene.frame->own.pending) return std::nullopt;
    const auto hero = data.heroes.find(scene.frame->own.hero);
    if (hero == data.heroes.end()) return std::nullopt;
    const std::uint32_t level = *scene.frame->own.pending;
    return Choice{level, hero->second, cards_at(hero->second, level)};
}

// A text that refresh compares to see whether the chooser must be rebuilt. Level 2 with powers a
// and b gives "2|a|b"; no choice gives the empty text, which no open choice can produce because
// the level always comes first.
std::string signature(const std::optional<Choice>& choice) {
    if (!choice) return {};
    std::string out = std::to_string(choice->level);
    for (const Card& c : choice->cards) out += "|" + c.power;
    return out;
}

std::string_view headline(std::uint32_t level) {
    if (level == 2) return "A TALE IS TOLD";
    if (level == 3) return "A LEGEND IS BORN";
    // Any level other than 2 and 3 lands here, as it does in numeral.
    return "A MYTH AWAKENS";
}

std::string_view numeral(std::uint32_t level) {
    if (level == 2) return "II";
    if (level == 3) return "III";
    return "IV";
}

std::string_view path_label(Path path) { return path == Path::Light ? "THE LIGHTER PATH" : "THE DARKER PATH"; }

ui::Color path_colour(Path path) {
    return path == Path::Light ? ui::Color::srgb(1.0f, 0.84f, 0.45f, 1) : ui::Color::srgb(0.86f, 0.42f, 0.86f, 1);
}

// These numbers travel in HudButton::ChooseCard, so they must keep matching what the match reads
// as a path.
std::uint64_t choice_value(Path path) { return path == Path::Light ? 0 : 1; }

std::string_view group_phrase(UnitGroup group) {
    switch (group) {
        case UnitGroup::All: return "the whole army";
        case UnitGroup::Infantry: return "infantry";
        case UnitGroup::Spear: return "spearmen";
        case UnitGroup::Melee: return "melee fighters";
        case UnitGroup::Ranged: return "archers";
        case UnitGroup::Cavalry: return "cavalry";
        case UnitGroup::CavalryArchers: return "mounted archers";
        case UnitGroup::Casters: return "casters";
        case UnitGroup::Siege: return "siege engines";
        case UnitGroup::Summoned: return "the risen";
        case UnitGroup::Raised: return "the raised dead";
    }
    return "the whole army";
}

std::string_view fortification_phrase(const data::model::progression::Fortification& effect) {
    // The alternatives in declared order: gate_hp, building_hp,
    // building_armor, regen, tower_damage, tower_reload, tower_range,
    // tower_sight, snare, venom, ricochet, spikes, muster.
    static_assert(std::variant_size_v<data::model::progression::Fortification> == 13);
    // The cases go by position. The assert above catches a changed count but not a changed order,
    // so moving an alternative means renumbering here.
    switch (effect.index()) {
        case 0: return "the gate";
        case 1:
        case 2:
        case 3: return "the walls";
        case 11: return "the gate";
        case 12: return "the summoning";
        // Takes the remaining positions 4 to 10, from tower_damage to ricochet.
        default: return "the towers";
    }
}

std::string summary(const Card& card) {
    std::vector<std::string> phrases;
    for (const auto& buff : card.buffs) {
        const std::string p(group_phrase(buff.group));
        // Several buffs on one group name it once, in the order of first appearance.
        if (std::find(phrases.begin(), phrases.end(), p) == phrases.end()) phrases.push_back(p);
    }
    const std::string stronghold(fortification_phrase(card.stronghold.effect));
    // A card without buffs names its stronghold effect alone.
    if (phrases.empty()) return fmt::format("Improves {}.", stronghold);
    std::string joined;
    // Two infantry buffs, one for archers and a tower effect end as "Improves infantry, archers
    // and the towers."
    for (const std::string& p : phrases) joined += (joined.empty() ? "" : ", ") + p;
    return fmt::format("Improves {} and {}.", joined, stronghold);
}

}  // namespace client::hud::levelup
