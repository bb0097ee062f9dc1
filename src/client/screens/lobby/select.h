// The hero select screen: the header with the countdown ring, the line-up
// of the four seats, the picker of the offered heroes as hero cards and the
// lock bar. Built on entering HeroSelect and gone when it is left; `lineup`
// rebuilds the seat rows when the line-up changes, `chosen` shows the
// choice when it changes. The offered heroes and the seats' names and
// heroes are the lobby's: names are shown as plain text, hero keys are only
// looked up in the game data (an unknown key shows as itself, with no
// title, the player icon and no model).
//
//   app.add_systems(engine::OnEnter(AppState::HeroSelect), ENGINE_SYSTEM(screens::lobby::hero_select));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/config/game.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/icon/icons.h"
#include "client/net/lobby_view.h"
#include "client/screens/fonts.h"
#include "client/screens/lobby/chosen.h"
#include "client/screens/lobby/live.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/image.h"
#include "ui/decoration.h"

namespace client::screens::lobby {

// On each hero card of the picker.
struct HeroPick {
    std::string hero;
    friend bool operator==(const HeroPick&, const HeroPick&) = default;
};
// The lock-in button.
struct LockButton {};
// The chosen hero's power icon in the lock bar.
struct ChosenIcon {};

// The screen's colours (sRGB).
ui::Color text_colour();
ui::Color muted();
ui::Color accent();
ui::Color teal();

// A lineup bar's colour: blue for the local seat whatever its number, else
// red, green, purple or tan by seat & 3.
ui::Color seat_colour(std::uint8_t seat, bool local);

// The picker card's width: 220 px for fewer than six heroes, else 150 px.
float pick_card_width(std::size_t heroes);

// One seat of the line-up as its row shows it.
struct SeatEntry {
    std::string name;  // as the lobby sent it
    std::optional<std::string> hero;
    bool bot = false;
    std::uint8_t seat = 0;
    engine::Handle<hud::icon::IconMaterial> icon;
};

// A text that changes whenever any field of any seat (or the local seat)
// changes.
std::string lineup_signature(const net::HeroSelectView& pick);

// The row's texts: the name ("{} (you)" for the local seat, shown as plain
// text) and the hero line ("Choosing..." without a hero).
std::string seat_name_text(const SeatEntry& entry, std::uint8_t local_seat);
std::string seat_hero_text(const data::model::GameData& data, const SeatEntry& entry);

// The builders of the screen's parts.
void header(engine::Commands& commands, engine::Entity root, const Fonts& fonts,
            engine::Assets<hud::gauge::MedalMaterial>& medals);
void lineup_column(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                   const Fonts& fonts);
void hero_cards(engine::Commands& commands, engine::Entity parent, const std::vector<std::string>& heroes,
                const config::Game& game, const theme::chisel::Chisels& chisels, const Fonts& fonts,
                engine::Assets<::render::Image>& images, hud::icon::Icons& icons,
                engine::Assets<hud::icon::IconMaterial>& materials);
void lock_bar(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
              const Fonts& fonts, engine::Handle<hud::icon::IconMaterial> chosen_icon);
void seat_row(engine::Commands& commands, engine::Entity parent, const data::model::GameData& data,
              const theme::chisel::Chisels& chisels, const Fonts& fonts, const SeatEntry& entry,
              std::uint8_t local_seat);

// On entering HeroSelect.
void hero_select(engine::Commands commands, engine::Res<net::LobbyView> view, engine::Res<Fonts> fonts,
                 engine::Res<theme::chisel::Chisels> chisels, engine::Res<theme::backdrop::Backdrops> backdrops,
                 engine::Res<config::Game> game, engine::ResMut<engine::Assets<::render::Image>> images,
                 engine::ResMut<engine::Assets<hud::gauge::MedalMaterial>> medals,
                 engine::ResMut<hud::icon::Icons> icons,
                 engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials, engine::ResMut<Chosen> chosen);

// What the seat rows were last built for: the container and the line-up's
// signature. A new screen's container is filled even for an unchanged
// line-up.
struct LineupBuilt {
    engine::Entity container = engine::Entity::null();
    std::string signature;
};

// Every frame in HeroSelect: the seat rows, rebuilt when the line-up's
// signature changes.
void lineup(engine::Commands commands, engine::Res<net::LobbyView> view, engine::Res<Fonts> fonts,
            engine::Res<theme::chisel::Chisels> chisels, engine::Res<config::Game> game,
            engine::ResMut<hud::icon::Icons> icons, engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
            engine::Query<engine::Entity, const Live, engine::Opt<const engine::Children>> lives,
            engine::Local<LineupBuilt> last);

// Every frame in HeroSelect, acting only when Chosen changed: the cards'
// and the button's carves, the chosen icon and the lock bar's texts.
void chosen(engine::Res<Chosen> chosen, engine::Res<config::Game> game, engine::Res<hud::icon::Icons> icons,
            engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
            engine::Query<const HeroPick, theme::chisel::Carved, engine::Without<LockButton>> cards,
            engine::Query<theme::chisel::Carved, engine::With<LockButton>> buttons,
            engine::Query<const hud::icon::IconNode, engine::With<ChosenIcon>> icon_nodes,
            engine::Query<const Live, ui::text::Text> texts);

}  // namespace client::screens::lobby
