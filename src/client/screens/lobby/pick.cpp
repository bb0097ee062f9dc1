/*
 * Orders the offered heroes for the picker and locks the player's choice when time is nearly up.
 * `picker_order` sorts by a computed key, and `auto_lock` asks `lock_due`, which changes nothing
 * itself, before it calls `lock`.
 */
#include "client/screens/lobby/pick.h"

#include <algorithm>
#include <tuple>

#include "client/screens/lobby/live.h"

namespace client::screens::lobby {

std::vector<std::string> picker_order(const data::model::GameData& data, const std::vector<std::string>& heroes) {
    auto faction = [&](const std::string& h) -> std::string {
        const auto it = data.heroes.find(h);
        return it == data.heroes.end() ? std::string() : it->second.faction;
    };
    // Null when the data has no level 1; every faction then gets the same place and the keys
    // decide.
    const auto* carousel = [&]() -> const data::model::progression::Level* {
        const auto it = data.levels.find(1);
        return it == data.levels.end() ? nullptr : &it->second;
    }();
    auto place = [&](const std::string& f) -> std::size_t {
        if (carousel)
            for (std::size_t i = 0; i < carousel->islands.size(); ++i)
                if (carousel->islands[i].faction == f) return i;
        return 90;
    };
    using Key = std::tuple<std::size_t, std::size_t, std::string>;
    std::vector<std::pair<Key, std::string>> keyed;
    keyed.reserve(heroes.size());
    for (const std::string& h : heroes) {
        const std::string f = faction(h);
        // The rank counts the offered heroes of the same faction with a smaller key. With a and c
        // in the faction at place 0 and b in the one at place 1, the keys start (0,0), (1,0) and
        // (0,1), which gives a, b, c.
        std::size_t rank = 0;
        for (const std::string& other : heroes)
            if (other < h && faction(other) == f) ++rank;
        keyed.push_back({{rank, place(f), h}, h});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (auto& [key, h] : keyed) out.push_back(std::move(h));
    return out;
}

bool lock_due(const net::LobbyView& view, const Chosen& chosen, engine::Duration now) {
    if (!view.hero_select || !chosen.hero || chosen.locked) return false;
    return pick_left(*view.hero_select, now) < 1.0;
}

void auto_lock(engine::ResMut<net::LobbyView> view, engine::OptResMut<net::LobbyLink> link,
               engine::ResMut<Chosen> chosen, engine::Res<engine::Time> time) {
    if (!lock_due(view.read(), chosen.read(), time->now())) return;
    // The link is optional, and without one `lock` receives a null pointer.
    lock(link ? &link.get() : nullptr, chosen.get(), view.get());
}

}  // namespace client::screens::lobby
