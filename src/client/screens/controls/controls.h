// The menu's controls: the plain and primary buttons, the top bar's play
// button (the search crystal, which fills while an online search runs and
// flashes when a match is found), and mouse-wheel scrolling of every
// scrollable menu panel. Every button carries a MenuButton; the builders
// only fix its look and label.
//
//   controls::plain_button(commands, row, chisels, fonts, {MenuButton{MenuButton::Quit{}}, "Quit", 92});
#pragma once

#include <string_view>

#include "client/hud/gauge/gauge.h"
#include "client/net/lobby_view.h"
#include "client/net/resources.h"
#include "client/screens/button.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/input.h"
#include "engine/messages.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/time.h"
#include "ui/material.h"
#include "ui/node.h"
#include "ui/picking.h"

namespace client::screens::controls {

using ui::Float4;

// The crystal is drawn by the HUD's glass bar: state = (fill, intensity,
// found, flash), mode = (0, pixel scale, glow, hover).
using hud::gauge::Bar;
using hud::gauge::XpBarMaterial;
using CrystalNode = hud::gauge::XpBarNode;

// The play button's animation state.
struct SearchCrystal {
    float hover = 0;
    float flash = 0;
    float fill = 0;
    float intensity = 0.18f;
    float glow = 0;
    bool found = false;
    friend bool operator==(const SearchCrystal&, const SearchCrystal&) = default;
};

// On every node that scrolls with the wheel (it also scrolls vertically and
// has a ScrollPosition).
struct Scroller {};

// Wheel lines are this many logical pixels.
inline constexpr float pixels_per_line = 32;

struct Labelled {
    MenuButton action;
    std::string_view label;
    float width = 0;
    float height = 0;  // the primary button's; a plain one is 40 px high
};

// A Button plate of the width, 40 px high, with its hover and press looks
// and the label as capitals at 15 px in cream. Returns the button.
engine::Entity plain_button(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                            const Fonts& fonts, const Labelled& button);
// The primary plate with its teal glow and the label at 0.4 x height.
engine::Entity primary_button(engine::Commands& commands, engine::Entity parent,
                              const theme::chisel::Chisels& chisels, const Fonts& fonts, const Labelled& button);
// The search crystal: width x height in the layout, drawing 10 px beyond
// each side and 14 px above and below, with the bar material as its
// background and the label "Play".
engine::Entity search_button(engine::Commands& commands, engine::Entity parent, const Fonts& fonts,
                             const MenuButton& action, engine::Handle<XpBarMaterial> bar, float width,
                             float height);

// How long a search takes to fill about 63 % of the way: 45 s, or half the
// profile's bot fill time (at least one second).
float fill_time_s(const std::optional<std::uint32_t>& bot_fill_s);

// What one frame shows the crystal.
struct CrystalInputs {
    float dt = 0;                        // the frame's seconds
    bool pointed = false;                // hovered or pressed
    bool pressed_now = false;            // pressed, and the interaction changed this frame
    bool found = false;                  // the lobby has found a match
    std::optional<double> searched_s;    // how long a running search has run
    float tau_s = 45;                    // fill_time_s
};
// The fill a search of that age heads for: (1 - e^(-t / tau)) x 0.95.
float fill_target(double searched_s, float tau_s);
// One frame of the crystal's easing: hover at 6 per second, fill and
// intensity at 2, glow at 3; the flash decays by 6 per second and is 0.6
// again on a press and on the frame a match is found.
SearchCrystal step(SearchCrystal crystal, const CrystalInputs& in);
// The crystal's record at a pixel scale.
Bar record_of(const SearchCrystal& crystal, bool found, float pixel_scale);

// Eases every crystal toward the lobby's state (idle, searching, found) and
// writes its material only when the record changes.
void search_fill(engine::Res<net::LobbyView> view, engine::Res<net::ProfileStore> store,
                 engine::Res<engine::Time> time, engine::ResMut<engine::Assets<XpBarMaterial>> bars,
                 engine::Query<engine::Entity, const CrystalNode, const ui::Interaction, const ui::ComputedNode, SearchCrystal> crystals,
                 engine::Query<engine::Entity, engine::Changed<ui::Interaction>, engine::With<SearchCrystal>> changed);

// Moves the innermost scroller under each pointer by this frame's wheel,
// clamped to its content; writes only a position that moved.
void scroll(engine::MessageReader<engine::MouseWheel> wheel, engine::Res<ui::HoverMap> hover,
            engine::Query<const engine::Parent> parents,
            engine::Query<engine::Entity, const ui::ComputedNode, ui::ScrollPosition, engine::With<Scroller>> scrollers);

}  // namespace client::screens::controls
