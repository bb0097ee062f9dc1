// The conquest herald: when a seat is eliminated, a dark band across the
// upper middle of the screen names the fallen realm and its conqueror,
// edged in the fallen seat's colour, and fades out after a few seconds;
// gold the local seat takes from a fallen seat flies as "+{}" from under the
// band to the top bar's gold counter.
//
// Seat names come from the server's line-up, so they are shown as plain
// text: a brace in a name stays a brace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "client/hud/hud.h"
// The theme's headers name the renderer as `render::`, so they come before
// the client's own `client::render`, which the profile brings in.
#include "client/hud/widgets/widgets.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/screens/fonts.h"
#include "engine/engine.h"
#include "render/window.h"
#include "ui/decoration.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::hud::conquest {

// The announcement on show.
struct Herald {
    std::string title;
    std::string sub;
    std::optional<float> since;  // clock seconds at which it began; none before the first
    ui::Color colour;            // the fallen seat's, linear
    bool operator==(const Herald&) const = default;
};

struct HeraldBand {};
struct HeraldTitle {};
struct HeraldSub {};

// One flying gold figure.
struct GoldFlight {
    ui::Vec2 from;     // logical px; (0, 0) until the first fly places it
    float start = 0;   // clock seconds at which it leaves
    bool operator==(const GoldFlight&) const = default;
};

// The seat's player name from the line-up, else "Player {}" with its number plus 1.
std::string seat_name(const net::MatchInfo& info, std::uint8_t seat);

// The title and the sub line of an elimination.
std::pair<std::string, std::string> words(std::uint8_t local, std::uint8_t fallen, bool known,
                                          std::uint8_t conqueror,
                                          const std::function<std::string(std::uint8_t)>& name);

// The band's opacity t seconds after the announcement began: in over
// 0.35 s, held until 4.75 s, out over the next second.
float alpha(float t);

void build(engine::Commands commands, engine::OptRes<screens::Fonts> fonts);

void show(engine::Commands commands, engine::MessageReader<net::GameEvent> events, engine::OptRes<net::MatchInfo> info,
          engine::Res<engine::Time> time, engine::OptRes<screens::Fonts> fonts, engine::ResMut<Herald> herald,
          engine::Query<ui::Node, ui::BackgroundColor, ui::BorderColor, engine::With<HeraldBand>> bands,
          engine::Query<ui::text::Text, ui::text::TextColor, engine::With<HeraldTitle>, engine::Without<HeraldSub>>
              titles,
          engine::Query<ui::text::Text, ui::text::TextColor, engine::With<HeraldSub>, engine::Without<HeraldTitle>> subs);

void fly(engine::Commands commands, engine::Res<engine::Time> time,
         engine::Query<const ::render::Window> windows,
         engine::Query<const HudText, const ui::ComputedNode> texts,
         engine::Query<engine::Entity, GoldFlight, ui::Node, engine::Visibility> flights);

}  // namespace client::hud::conquest
