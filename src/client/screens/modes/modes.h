// The modes page: two large tiles (online free for all, practice against
// three bots) with glowing emblems, and one "Confirm" button. A tile only
// chooses its mode (the press handler writes Mode); Confirm starts it. The
// page keeps no state: refresh restyles the tiles, emblems and glows from
// Mode, writing only what differs.
//
//   auto emblems = modes::emblems(icons.get(), materials.get());
//   modes::page(commands, panel, chisels, fonts, emblems);
#pragma once

#include <string_view>
#include <vector>

#include "client/hud/icon/icons.h"
#include "client/net/lobby_view.h"
#include "client/screens/fonts.h"
#include "client/screens/modes/mode.h"
#include "client/theme/chisel/chisels.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "ui/decoration.h"
#include "ui/text/text.h"

namespace client::screens::modes {

// On each tile button.
struct ModeTile {
    Mode mode;
    friend bool operator==(const ModeTile&, const ModeTile&) = default;
};
// On the round glow behind an emblem.
struct ModeGlow {
    Mode mode;
    friend bool operator==(const ModeGlow&, const ModeGlow&) = default;
};
// On an emblem icon: its material while the mode is not chosen, and while
// it is.
struct ModeIcon {
    engine::Handle<hud::icon::IconMaterial> dim;
    engine::Handle<hud::icon::IconMaterial> lit;
    Mode mode;
    friend bool operator==(const ModeIcon&, const ModeIcon&) = default;
};

// On the orange line under Confirm that shows the lobby's notice, where a
// search started here reports how it went.
struct Notice {};

// What the page shows of each mode.
struct Shown {
    std::string_view icon;
    std::string_view caption;
    std::string_view subtitle;
    std::string_view description;
};
const Shown& shown(Mode mode);

hud::icon::Paint dim_paint();
hud::icon::Paint lit_paint();

// The two modes' dim and lit emblem materials, free for all first.
std::vector<ModeIcon> emblems(hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials);

// The page under the parent: the title, the tile row and Confirm.
void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, const std::vector<ModeIcon>& emblems);
// One tile under the row.
void tile(engine::Commands& commands, engine::Entity row, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const ModeIcon& emblem);

// Teal at alpha 0.45 when chosen, else transparent; 6 px spread, 40 px blur.
ui::BoxShadow emblem_glow(bool chosen);

// Runs its passes only after Mode changed or a tile was added.
void refresh(engine::Res<Mode> mode, engine::Query<engine::Entity, engine::Added<ModeTile>> added,
             engine::Query<const ModeTile, theme::chisel::Carved> tiles,
             engine::Query<const ModeIcon, hud::icon::IconNode> icons,
             engine::Query<const ModeGlow, ui::BoxShadow> glows);

// The notice line follows the lobby view's notice (plain text, never rich:
// the lobby's words), written only when it differs.
void notice(engine::Res<net::LobbyView> view, engine::Query<engine::Entity, engine::Added<Notice>> added,
            engine::Query<ui::text::Text, engine::With<Notice>> lines);

}  // namespace client::screens::modes
