/*
 * Builds the screen shown before a battle and fills its seat cards once the match's line-up is
 * known. `connecting` spawns the fixed parts in one go: title, mode line, tip, and an empty row
 * marked with SeatCards. `loading_cards` finds that row by its marker and compares the count
 * stored on it with the line-up in MatchInfo, so most of its frames end without spawning anything.
 * The row and the MatchInfo resource are all the two share, and without the row no card is built.
 */
#include "client/screens/lobby/connecting.h"

#include "client/screens/cards/card.h"
#include "client/screens/lobby/heroes.h"
#include "client/screens/lobby/live.h"
#include "client/screens/lobby/select.h"
#include "client/screens/lobby/tips.h"
#include "client/screens/plugin.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "client/view/names.h"
#include "ui/node.h"
#include "ui/picking.h"

namespace client::screens::lobby {

namespace parts = theme::parts;
using ui::Val;

namespace {

// Spawns the piece under the parent and sets it to ignore picking, whatever the piece asked for
// before; nothing put on this screen takes the pointer.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

}  // namespace

const char* connecting_title(const net::MatchInfo& info) { return info.rejoin ? "RECONNECTING" : "LOADING THE BATTLE"; }

void connecting(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<Fonts> fonts,
                engine::Res<theme::chisel::Chisels> chisels, engine::Res<theme::backdrop::Backdrops> backdrops) {
    // The tip is picked from the clock once, while the screen is built, so it does not change
    // under the reader during the wait.
    const Tip& tip = tips()[tip_index(epoch_seconds())];
    const engine::Entity root = screen(states::AppState::Connecting, backdrops->menu).spawn(commands).id();
    put(commands, root, parts::caps(connecting_title(*info), 38, accent(), *fonts));
    put(commands, root, parts::prose("Free for all  -  4 players", 16, muted(), *fonts));

    ui::Node row;
    row.column_gap = Val::Px(18);
    row.margin.top = Val::Px(12);
    row.margin.bottom = Val::Px(12);
    // The row starts empty with `filled` at 0. An empty line-up also has size 0, so
    // `loading_cards` leaves the row alone until the first seats arrive.
    commands.spawn(row, Live{Live::seat_cards}, SeatCards{}, ui::Pickable::ignore).set_parent(root);

    ui::Node plate;
    plate.width = Val::Px(780);
    plate.padding = ui::UiRectVal{Val::Px(20), Val::Px(20), Val::Px(14), Val::Px(14)};
    plate.flex_direction = ui::FlexDirection::column;
    plate.row_gap = Val::Px(6);
    parts::Piece sheet = parts::plate(*chisels, theme::chisel::Carve::Sheet, plate);
    sheet.pickable = ui::Pickable::ignore;
    const engine::Entity panel = sheet.spawn(commands).set_parent(root).id();
    put(commands, panel, parts::caps("Tip  -  " + std::string(tip.title), 14, teal(), *fonts));
    put(commands, panel, parts::prose(tip.text, 16, text_colour(), *fonts));
}

void loading_cards(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<config::Game> game,
                   engine::Res<Fonts> fonts, engine::Res<theme::chisel::Chisels> chisels,
                   engine::ResMut<engine::Assets<::render::Image>> images,
                   engine::Query<engine::Entity, SeatCards, engine::Opt<const engine::Children>> rows) {
    const std::size_t n = info->lineup.size();
    // Null while the game world is absent. Cards are still built then, but without a model and
    // with "No hero" as the hero's name.
    const data::model::GameData* data = game->world ? &game->world->data() : nullptr;
    for (auto [row, cards_of, children] : rows) {
        // Only the number of seats is compared. Going from 0 to 4 builds four cards; the next
        // frame sees 4 again and skips the row, which keeps the cards from being despawned and
        // respawned every frame.
        if (cards_of.read().filled == n) continue;
        cards_of->filled = n;
        const std::vector<protocol::game::SeatInfo> players = info->lineup;
        // The old cards go before new ones are added, otherwise a change from 3 to 4 seats would
        // leave seven cards in the row.
        if (children)
            for (engine::Entity child : children->entities) commands.entity(child).despawn();
        for (const auto& seat : players) {
            // The second argument tells whether the seat is the local player's, so the colour name
            // can depend on who is looking.
            const std::string colour(cards::seat_colour_name(seat.seat, seat.seat == info->seat));
            // The hero key is the server's text: only a key of the game
            // data gets a model.
            std::optional<cards::HeroLook> look;
            if (seat.hero && data && data->heroes.count(*seat.hero)) look = cards::HeroLook::legend(*seat.hero);
            const std::string name = view::shown_name(seat.name);
            const std::string hero = seat.hero && data ? hero_name(*data, *seat.hero) : std::string("No hero");
            cards::hero_card(commands, row, *chisels, images.get(), {look, colour, states::AppState::Connecting},
                             {210, seat.bot ? std::optional<std::string>("BOT") : std::nullopt, {}},
                             [&](engine::Commands& c, engine::Entity scrim) {
                                 cards::seat_content(c, scrim, *fonts, colour, name, hero);
                             });
        }
    }
}

}  // namespace client::screens::lobby
