/*
 * Times how long the current state and result status have held and turns that into a move to
 * Results or Menu. watch() decides from plain values and keeps its memory in the Watch it is
 * given; watchdog() feeds it the real clock and applies the verdict.
 */
#include "client/screens/watchdog.h"

namespace client::screens {

using states::AppState;

Verdict watch(Watch& w, AppState state, const net::MatchInfo& info, float now_s) {
    if (state != AppState::Connecting && state != AppState::InGame) {
        w.period = Watch::Period::none;
        return {};
    }
    const bool running = !info.outcome.decided;
    const Watch::Period seen = running ? Watch::Period::running : Watch::Period::finished;
    // Any change of state or result restarts the clock: a result first seen in InGame at 100 s
    // leads to Results once the time passes 103 s.
    if (w.period == Watch::Period::none || w.state != state || w.period != seen) w = Watch{state, seen, now_s};
    const float held = now_s - w.since;
    Verdict v;
    if (state == AppState::Connecting) {
        if (!running) v.next = AppState::Results;
        else if (held > rejoin_given_s && info.rejoin) {
            v.next = AppState::Menu;
            v.rejoin_failed = true;
        }
    } else if (!running && held > result_shown_s) {
        v.next = AppState::Results;
    }
    return v;
}

void watchdog(engine::Res<net::MatchInfo> info, const engine::State<AppState>& state,
              engine::NextState<AppState>& next, engine::ResMut<net::LobbyView> view, engine::Res<engine::Time> time,
              engine::Local<Watch> memory) {
    const Verdict v = watch(*memory, state.get(), *info, static_cast<float>(time->real().elapsed_secs()));
    if (v.rejoin_failed) view->notice = rejoin_failed;
    if (v.next) next.set(*v.next);
}

}  // namespace client::screens
