/*
 * Looks up seats and heroes by values that may match nothing, answering none or null instead of
 * failing.
 */
#include "client/net/lobby_view.h"

#include "client/net/match_info.h"

namespace client::net {

std::optional<protocol::game::SeatInfo> HeroSelectView::seat_info(std::uint8_t s) const {
    return find_seat(lineup, s);
}

std::optional<protocol::game::SeatInfo> LobbyView::seat_info(std::uint8_t s) const {
    if (!hero_select) return std::nullopt;
    return hero_select->seat_info(s);
}

const data::model::progression::Hero* hero_named(const data::model::GameData& data,
                                                 const std::optional<std::string>& name) {
    if (!name) return nullptr;
    auto found = data.heroes.find(*name);
    // Points into `data`, so the result must not outlive that game data or the entry's removal.
    return found == data.heroes.end() ? nullptr : &found->second;
}

}  // namespace client::net
