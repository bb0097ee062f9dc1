// The pause menu over the battle: a dark veil over the whole window that
// catches the pointer, the menu pane (Resume, Settings, Leave match, Quit
// game) and, when asked, the settings pane beside it. The match goes on
// underneath. Rebuilt whole whenever GameMenu changes, so the settings
// button's label follows the flag.
#pragma once

#include "client/keymap/keymap.h"
#include "client/screens/fonts.h"
#include "client/screens/pause.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"

namespace client::screens::pause {

// On the overlay's root node.
struct GameMenuRoot {};

// The overlay's stacking order: in front of the battle HUD.
inline constexpr int overlay_z = 60;

// Spawns the menu pane under the parent: title, divider and the four
// buttons; the settings button reads "Hide settings" while the form shows.
engine::Entity menu_pane(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                         const Fonts& fonts, bool settings);

// Every frame in InGame: when GameMenu changed, removes the overlay and, if
// the menu is open, builds it again.
void sync(engine::Commands commands, engine::Res<GameMenu> menu,
          engine::Query<engine::Entity, engine::With<GameMenuRoot>> roots, engine::Res<Fonts> fonts,
          engine::Res<theme::chisel::Chisels> chisels, engine::OptRes<keymap::Keymap> keymap);

}  // namespace client::screens::pause
