// What the top bar says this frame: the phase line, the level or the
// countdown, the experience texts and the bar's target fill, read from the
// local seat's state in the scene. Pure; the top bar and the banner call it
// every frame, and the top bar smooths what it reports.
//
//   if (auto bar = topbar::bar_state(game, scene)) show(bar->line);
#pragma once

#include "client/hud/topbar/housing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"

namespace client::hud::topbar {

struct BarState {
    std::string line;     // the phase line
    std::string xp;       // "{} / {} XP", "Max level" or empty
    std::string rate;     // the experience rate, always signed
    std::string level;    // the Roman level, or whole seconds of a countdown
    std::string caption;  // the opening's or the finished match's caption, or empty
    // Only while the hero is held after a level-up: the words and the seconds.
    std::optional<std::pair<std::string, std::string>> hold;
    float fill = 0;       // the bar's target fill; the opening's may pass 1
    bool ready = false;   // enough experience for the next level
    bool held = false;    // the bar runs as the amber hold bar
    bool operator==(const BarState&) const = default;
};

// Nothing while the scene has no state for the local seat (before the
// first frame).
std::optional<BarState> bar_state(const config::Game& game, const battle::scene::Scene& scene);

// housing_used (housing.h): the housing the seat's units take, from the
// scene's units; summoned kinds, kinds outside the table or the data, and
// other owners count nothing. Never negative.

}  // namespace client::hud::topbar
