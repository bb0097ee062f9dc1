/*
 * Computes the lobby's changing texts and the ring's fill from LobbyView and the current time.
 * `live_text` and `ring_state` are plain functions of their arguments; `live` and `rings` call
 * them and copy the result onto the nodes. No countdown is stored: each value is worked out anew
 * from its start time, so a skipped frame causes no drift.
 */
#include "client/screens/lobby/live.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

namespace client::screens::lobby {

namespace {

// Negative when `to` lies before `from`; callers clamp where that matters.
double seconds_between(engine::Duration from, engine::Duration to) {
    return std::chrono::duration<double>(to - from).count();
}

// A whole number of seconds as text, for counts that are never negative.
std::string whole(double seconds) { return fmt::format("{}", static_cast<std::uint64_t>(std::max(seconds, 0.0))); }

}  // namespace

// A 60 s pick that started at 100 s has 29.5 s left at 130.5 s.
double pick_left(const net::HeroSelectView& pick, engine::Duration now) {
    return std::max(static_cast<double>(pick.seconds) - seconds_between(pick.started, now), 0.0);
}

std::optional<std::string> live_text(std::uint8_t kind, const net::LobbyView& view, engine::Duration now) {
    switch (kind) {
        case Live::search_label: return std::string(view.queued_since ? "Cancel search" : "Confirm");
        case Live::queue_status: {
            if (view.found) {
                if (view.accepted_self) return fmt::format("{}/{}", view.accepted, view.found->humans);
                const double left = static_cast<double>(view.found->seconds) - seconds_between(view.found->at, now);
                // Rounded up, so 0.2 s left still reads "Join 1" and "Join 0" comes only when the
                // time is up.
                return "Join " + whole(std::ceil(std::max(left, 0.0)));
            }
            if (!view.queued_since) return std::string("Play");
            // The cast drops the fraction: 125.9 s becomes 125 and shows as "2:05".
            const auto s = static_cast<std::uint64_t>(std::max(seconds_between(*view.queued_since, now), 0.0));
            return fmt::format("{}:{:02}", s / 60, s % 60);
        }
        case Live::pick_countdown:
            // An empty string clears the node, whereas nullopt would leave the old text standing.
            if (!view.hero_select) return std::string();
            return whole(std::ceil(pick_left(*view.hero_select, now)));
        case Live::notice: return view.notice.value_or("");
        default: return std::nullopt;
    }
}

ui::Float4 ring_state(const net::LobbyView& view, engine::Duration now) {
    if (!view.hero_select) return {0, 0, 0, 0};
    const double left = pick_left(*view.hero_select, now);
    // The lower bound keeps the division valid for a pick of 0 seconds. With 6 of 60 s left the
    // result is (0.1, 1, 0, 0).
    const double length = std::max(static_cast<double>(view.hero_select->seconds), 0.1);
    return {static_cast<float>(left / length), left < 10 ? 1.0f : 0.0f, 0, 0};
}

void live(engine::Res<net::LobbyView> view, engine::Res<engine::Time> time,
          engine::Query<const Live, ui::text::Text> texts) {
    const engine::Duration now = time->now();
    for (auto [kind, text] : texts) {
        std::optional<std::string> want = live_text(kind.kind, *view, now);
        if (want && text.read().text != *want) text->text = std::move(*want);
    }
}

void rings(engine::Res<net::LobbyView> view, engine::Res<engine::Time> time,
           engine::Query<const hud::gauge::MedalNode, engine::With<Ring>> rings,
           engine::ResMut<engine::Assets<hud::gauge::MedalMaterial>> medals) {
    const ui::Float4 want = ring_state(*view, time->now());
    for (auto [node] : rings) {
        const hud::gauge::MedalMaterial* now = medals.read().get(node.handle);
        // Compared through read access first, so a ring that is already right is not written.
        if (!now || now->medal.state == want) continue;
        if (hud::gauge::MedalMaterial* m = medals->get_mut(node.handle)) m->medal.state = want;
    }
}

}  // namespace client::screens::lobby
