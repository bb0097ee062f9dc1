/*
 * Scans the line-up for a seat number and hands back a copy, so a caller's entry survives the
 * line-up being replaced.
 */
#include "client/net/match_info.h"

namespace client::net {

std::optional<protocol::game::SeatInfo> find_seat(const std::vector<protocol::game::SeatInfo>& lineup,
                                                  std::uint8_t seat) {
    for (const auto& entry : lineup)
        if (entry.seat == seat) return entry;
    return std::nullopt;
}

std::optional<protocol::game::SeatInfo> MatchInfo::seat_info(std::uint8_t s) const { return find_seat(lineup, s); }

}  // namespace client::net
