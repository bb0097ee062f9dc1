// The lobby's live texts and the countdown rings: nodes that show what
// changes while a screen stands still (a search counting up, a found
// match's accept window counting down, the hero select's time left, the
// lobby's notice). A text node carries Live with its kind, a ring node the
// Ring marker; `live` and `rings` keep them current every frame in every
// state and write only what differs. Names and notices are plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/hud/gauge/gauge.h"
#include "client/net/lobby_view.h"
#include "client/screens/plugin.h"
#include "engine/assets.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/time.h"
#include "ui/material.h"
#include "ui/text/text.h"

namespace client::screens {

// What a live node shows; the kinds `live` does not write belong to the
// hero select and the connecting screen.
struct Live {
    enum Kind : std::uint8_t {
        search_label = 0,   // the search button's label
        queue_status = 1,   // the queue's time, the accept window, the accepted count
        pick_countdown = 2, // the hero select's whole seconds left
        lineup = 3,         // container of the line-up's rows
        notice = 4,         // the lobby's notice
        seat_cards = 5,     // container of the connecting screen's seat cards
        chosen_name = 6,
        chosen_power = 7,
        lock_label = 8,
    };
    std::uint8_t kind = 0;
    friend bool operator==(const Live&, const Live&) = default;
};

}  // namespace client::screens

namespace client::screens::lobby {

// Seconds of the hero select left at `now` (monotonic), never below 0.
double pick_left(const net::HeroSelectView& pick, engine::Duration now);

// The text of a live kind at `now`; none for the kinds `live` leaves alone.
std::optional<std::string> live_text(std::uint8_t kind, const net::LobbyView& view, engine::Duration now);

// A ring's medal state: (share of the pick left, 1 in the last 10 s, 0, 0);
// all zero without a hero select.
ui::Float4 ring_state(const net::LobbyView& view, engine::Duration now);

void live(engine::Res<net::LobbyView> view, engine::Res<engine::Time> time,
          engine::Query<const Live, ui::text::Text> texts);

void rings(engine::Res<net::LobbyView> view, engine::Res<engine::Time> time,
           engine::Query<const hud::gauge::MedalNode, engine::With<Ring>> rings,
           engine::ResMut<engine::Assets<hud::gauge::MedalMaterial>> medals);

}  // namespace client::screens::lobby
