// The match-flow watchdog: the one system that ends a match on the client.
// A result while connecting goes to Results at once, a result in the match
// 3 s after it arrived (so that the last blows are seen); a rejoin that has
// brought no result in 20 s in Connecting gives up with a notice and goes
// back to the menu. Timed on the engine's clock, every frame in every
// state; the first connection of a match never times out here. The real
// clock: a long frame counts in full.
#pragma once

#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/states/app_state.h"
#include "engine/resource.h"
#include "engine/state.h"
#include "engine/time.h"

namespace client::screens {

// The period being timed: in which state it began, whether the match had a
// result then, and when (engine seconds).
struct Watch {
    enum class Period : std::uint8_t { none, running, finished };
    states::AppState state = states::AppState::Menu;
    Period period = Period::none;
    float since = 0;
    friend bool operator==(const Watch&, const Watch&) = default;
};

inline constexpr float result_shown_s = 3;
inline constexpr float rejoin_given_s = 20;
inline constexpr const char* rejoin_failed = "Could not rejoin the match.";

// What the watchdog asks for this frame.
struct Verdict {
    std::optional<states::AppState> next;
    bool rejoin_failed = false;
};
// One frame of the watchdog: updates the period and says what to do.
Verdict watch(Watch& watch, states::AppState state, const net::MatchInfo& info, float now_s);

void watchdog(engine::Res<net::MatchInfo> info, const engine::State<states::AppState>& state,
              engine::NextState<states::AppState>& next, engine::ResMut<net::LobbyView> view,
              engine::Res<engine::Time> time, engine::Local<Watch> memory);

}  // namespace client::screens
