/*
 * Turns a hero's key into the texts and the power that the lobby shows. Each lookup goes through
 * `find`, and a missing entry ends in a fallback or an empty result instead of an error, so
 * callers may pass keys straight from the server.
 */
#include "client/screens/lobby/heroes.h"

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/rich/rich.h"

namespace client::screens::lobby {

namespace {

// The pointer refers into `data` and is good only as long as that map entry lives.
const data::model::progression::Hero* find(const data::model::GameData& data, std::string_view hero) {
    const auto it = data.heroes.find(std::string(hero));
    return it == data.heroes.end() ? nullptr : &it->second;
}

}  // namespace

std::string hero_name(const data::model::GameData& data, std::string_view hero) {
    const auto* h = find(data, hero);
    return h ? h->name : std::string(hero);
}

std::string hero_title(const data::model::GameData& data, std::string_view hero) {
    const auto* h = find(data, hero);
    if (!h) return "";
    const auto f = data.factions.find(h->faction);
    return fmt::format("{}, {}", h->title, f == data.factions.end() ? h->faction : f->second.name);
}

const data::model::progression::Power* starter_power(const data::model::GameData& data, std::string_view hero) {
    const auto* h = find(data, hero);
    if (!h) return nullptr;
    const auto p = data.powers.find(h->starter);
    return p == data.powers.end() ? nullptr : &p->second;
}

std::optional<HeroPower> hero_power(const data::model::GameData& data, std::string_view hero) {
    const auto* p = starter_power(data, hero);
    if (!p) return std::nullopt;
    // The second `find` cannot return null: `starter_power` has already found this hero, or the
    // function would have returned above.
    return HeroPower{find(data, hero)->starter, p->name, hud::rich::plain(hud::describe::power_text(*p))};
}

}  // namespace client::screens::lobby
