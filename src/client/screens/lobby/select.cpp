/*
 * Builds the hero select screen and holds the lobby's text colours. `hero_select` resets the
 * choice, spawns the root and calls the builders for the header, the line-up column, the hero
 * cards and the lock bar. These leave the changing parts blank and tag them with Live kinds or
 * marker components. `live`, `lineup` and `chosen` later find the nodes by those tags and fill
 * them, so a tag dropped here leaves its node without updates. Every part hangs below one root
 * that is tied to the HeroSelect state.
 */
#include "client/screens/lobby/select.h"

#include "client/hud/icon/hue.h"
#include "client/screens/button.h"
#include "client/screens/cards/card.h"
#include "client/screens/lobby/heroes.h"
#include "client/screens/lobby/pick.h"
#include "client/screens/plugin.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "engine/state.h"
#include "ui/node.h"
#include "ui/picking.h"

namespace client::screens::lobby {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;
using ui::Val;

namespace {

// Keeps a piece's own pickable setting and switches picking off only where none was given.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    if (!piece.pickable) piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// For bare layout nodes, which must not catch the pointer in place of the buttons around them.
engine::Entity node_under(engine::Commands& commands, engine::Entity parent, const ui::Node& node) {
    return commands.spawn(node, ui::Pickable::ignore).set_parent(parent).id();
}

}  // namespace

// The lobby's palette, also used by the connecting screen and the line-up rows; a change here
// shows on all of them.
ui::Color text_colour() { return ui::Color::srgb(0.94f, 0.90f, 0.82f); }
ui::Color muted() { return ui::Color::srgb(0.63f, 0.61f, 0.55f); }
ui::Color accent() { return ui::Color::srgb(0.95f, 0.83f, 0.52f); }
ui::Color teal() { return ui::Color::srgb(0.04f, 0.78f, 0.73f); }

// Goes through the same colour names as the seat cards, so a seat has one colour on both screens.
ui::Color seat_colour(std::uint8_t seat, bool local) { return cards::team_colour(cards::seat_colour_name(seat, local)); }

// Up to five heroes get wide cards of 220; from six on they are 150 wide.
float pick_card_width(std::size_t heroes) { return heroes < 6 ? 220.0f : 150.0f; }

// The titles and the hint have the same width of 380, so `space_between` puts the ring between
// them in the middle of the bar.
void header(engine::Commands& commands, engine::Entity root, const Fonts& fonts,
            engine::Assets<hud::gauge::MedalMaterial>& medals) {
    ui::Node row;
    row.width = Val::Percent(100);
    row.align_items = ui::AlignItems::centre;
    row.justify_content = ui::JustifyContent::space_between;
    const engine::Entity bar = node_under(commands, root, row);

    ui::Node titles;
    titles.width = Val::Px(380);
    titles.flex_direction = ui::FlexDirection::column;
    titles.row_gap = Val::Px(4);
    const engine::Entity left = node_under(commands, bar, titles);
    put(commands, left, parts::caps("Choose your hero", 34, accent(), fonts));
    put(commands, left, parts::prose("Free for all  -  4 players", 16, muted(), fonts));

    const engine::Entity count = ring(commands, bar, medals, 108, fonts);
    // `live` writes nodes that carry both Live and a Text, and this kind makes it put the seconds
    // left on the node that `ring` returned.
    commands.entity(count).insert(Live{Live::pick_countdown});

    ui::Node hint;
    hint.width = Val::Px(380);
    hint.justify_content = ui::JustifyContent::end;
    const engine::Entity right = node_under(commands, bar, hint);
    put(commands, right, parts::prose("Pick a hero, then lock in before the timer runs out", 15, muted(), fonts));
}

// Spawns the panel with its heading and an empty container. The rows come from `lineup`, which
// looks for the Live kind set on the container.
void lineup_column(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                   const Fonts& fonts) {
    ui::Node node;
    node.width = Val::Px(300);
    node.padding = ui::UiRectVal::all(Val::Px(16));
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = Val::Px(10);
    node.flex_shrink = 0;
    parts::Piece plate = parts::plate(chisels, Carve::Panel, node);
    plate.shadow = parts::drop_shadow();
    const engine::Entity column = plate.spawn(commands).set_parent(parent).id();
    parts::section(commands, column, "Your match", fonts);
    ui::Node rows;
    rows.width = Val::Percent(100);
    rows.flex_direction = ui::FlexDirection::column;
    rows.row_gap = Val::Px(8);
    commands.spawn(rows, Live{Live::lineup}, ui::Pickable::ignore).set_parent(column);
}

// Spawns one clickable card per offered hero, in the order `picker_order` gives. Order, icons and
// models all come from the game data.
void hero_cards(engine::Commands& commands, engine::Entity parent, const std::vector<std::string>& heroes,
                const config::Game& game, const theme::chisel::Chisels& chisels, const Fonts& fonts,
                engine::Assets<::render::Image>& images, hud::icon::Icons& icons,
                engine::Assets<hud::icon::IconMaterial>& materials) {
    const float w = pick_card_width(heroes.size());
    ui::Node node;
    node.flex_wrap = ui::FlexWrap::wrap;
    node.row_gap = Val::Px(18);
    node.column_gap = Val::Px(18);
    node.justify_content = ui::JustifyContent::centre;
    // Room for five cards a row: each takes its width plus 16, and the four gaps of 18 make 72. At
    // a width of 150 that is 166 * 5 + 72 = 902, and a sixth card wraps.
    node.max_width = Val::Px((w + 16) * 5 + 72);
    const engine::Entity picker = node_under(commands, parent, node);
    // Without a world the picker stays empty, though its node is already spawned.
    if (!game.world) return;
    const data::model::GameData& data = game.world->data();
    for (const std::string& hero : picker_order(data, heroes)) {
        std::optional<engine::Handle<hud::icon::IconMaterial>> icon;
        // The icon stays empty for a hero without a starting power, and the card is built all the
        // same.
        if (const auto power = hero_power(data, hero))
            icon = icons.material(power->key, hud::icon::hue_paint(game, power->key), materials);
        // A key the data lacks shows as itself, without a model.
        std::optional<cards::HeroLook> look;
        if (data.heroes.count(hero)) look = cards::HeroLook::legend(hero);
        // The hook captures the key by value and so owns its copy, whatever happens to the loop
        // variable.
        cards::CardOptions options{w, std::nullopt, [hero](engine::EntityCommands& card) {
                                       card.insert(MenuButton{MenuButton::Hero{hero}});
                                       // `chosen` compares this key with the choice to find the
                                       // card to highlight. MenuButton carries the same key for
                                       // the click.
                                       card.insert(HeroPick{hero});
                                       // The same set that `chosen` gives an unselected card, so a
                                       // fresh card looks right before any choice is made.
                                       card.insert(Carved{Carve::Tile, Carve::TileHover, Carve::TileOn});
                                       card.insert(ui::Button{});
                                       card.insert(ui::Interaction::none);
                                   }};
        // The colour is fixed, since an offered hero belongs to no seat yet.
        cards::hero_card(commands, picker, chisels, images, {look, "blue", states::AppState::HeroSelect}, options,
                         [&](engine::Commands& c, engine::Entity scrim) {
                             cards::pick_content(c, scrim, fonts, data, hero, icon);
                         });
    }
}

// Builds the bar below the cards: the chosen hero's icon, two lines of text and the lock button.
// It takes over the icon handle.
void lock_bar(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
              const Fonts& fonts, engine::Handle<hud::icon::IconMaterial> chosen_icon) {
    ui::Node node;
    node.width = Val::Px(820);
    node.padding = ui::UiRectVal::all(Val::Px(14));
    node.align_items = ui::AlignItems::centre;
    node.column_gap = Val::Px(18);
    const engine::Entity bar = parts::plate(chisels, Carve::Sheet, node).spawn(commands).set_parent(parent).id();

    ui::Node icon;
    icon.width = Val::Px(64);
    icon.height = Val::Px(64);
    icon.flex_shrink = 0;
    // ChosenIcon lets `chosen` find this node and restyle the material behind its handle.
    commands.spawn(icon, hud::icon::IconNode{std::move(chosen_icon)}, ChosenIcon{}, ui::Pickable::ignore)
        .set_parent(bar);

    ui::Node words;
    words.flex_direction = ui::FlexDirection::column;
    words.row_gap = Val::Px(4);
    words.flex_grow = 1;
    const engine::Entity column = node_under(commands, bar, words);
    // The two live texts, written by `chosen`.
    {
        // Spawned with empty text and without `put`, as the Live component has to be added to the
        // same entity.
        parts::Piece name = parts::caps("", 22, accent(), fonts);
        name.pickable = ui::Pickable::ignore;
        name.spawn(commands).set_parent(column).insert(Live{Live::chosen_name});
        parts::Piece line = parts::prose("", 15, text_colour(), fonts);
        line.pickable = ui::Pickable::ignore;
        line.spawn(commands).set_parent(column).insert(Live{Live::chosen_power});
    }

    ui::Node button;
    button.width = Val::Px(240);
    button.height = Val::Px(56);
    button.flex_shrink = 0;
    button.justify_content = ui::JustifyContent::centre;
    button.align_items = ui::AlignItems::centre;
    parts::Piece plate = parts::plate(chisels, Carve::Button, button);
    plate.button = true;
    plate.interaction = ui::Interaction::none;
    // Starts in the plain look, which is also what `chosen` sets while no hero is picked.
    plate.carved = Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
    const engine::Entity lock = plate.spawn(commands)
                                    .set_parent(bar)
                                    .insert(LockButton{})
                                    .insert(MenuButton{MenuButton::LockIn{}})
                                    .id();
    parts::Piece label = parts::caps("Lock in", 22, text_colour(), fonts);
    // The label lies on top of the button and must ignore the pointer, or it would take the hover
    // and the press itself.
    label.pickable = ui::Pickable::ignore;
    label.spawn(commands).set_parent(lock).insert(Live{Live::lock_label});
}

// Spawns the whole screen from the heroes in LobbyView. The root goes first because each part
// needs its parent's entity.
void hero_select(engine::Commands commands, engine::Res<net::LobbyView> view, engine::Res<Fonts> fonts,
                 engine::Res<theme::chisel::Chisels> chisels, engine::Res<theme::backdrop::Backdrops> backdrops,
                 engine::Res<config::Game> game, engine::ResMut<engine::Assets<::render::Image>> images,
                 engine::ResMut<engine::Assets<hud::gauge::MedalMaterial>> medals,
                 engine::ResMut<hud::icon::Icons> icons,
                 engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials, engine::ResMut<Chosen> chosen) {
    // Clears hero and lock left from an earlier select. Otherwise `auto_lock` could act on an old
    // hero, or an old lock could keep it from acting at all.
    chosen.get() = Chosen{};
    const std::vector<std::string> heroes = view->heroes;
    // The lock bar's icon has a material of its own, restyled in place.
    const engine::Handle<hud::icon::IconMaterial> chosen_icon =
        icons.read().fresh("profile", hud::icon::player_paint(), materials.get());

    ui::Node node;
    node.width = Val::Percent(100);
    node.height = Val::Percent(100);
    node.padding = ui::UiRectVal::all(Val::Px(28));
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = Val::Px(18);
    node.align_items = ui::AlignItems::centre;
    const engine::Entity root =
        commands
            .spawn(node, ui::MaterialNode<theme::backdrop::BackdropMaterial>{backdrops->menu},
                   engine::DespawnOnExit<states::AppState>{states::AppState::HeroSelect})
            .id();
    header(commands, root, *fonts, medals.get());

    ui::Node main;
    main.width = Val::Percent(100);
    main.column_gap = Val::Px(26);
    main.align_items = ui::AlignItems::start;
    // The main row takes the height left below the header.
    main.flex_grow = 1;
    const engine::Entity row = node_under(commands, root, main);
    lineup_column(commands, row, *chisels, *fonts);
    ui::Node centre;
    centre.flex_direction = ui::FlexDirection::column;
    centre.row_gap = Val::Px(22);
    centre.align_items = ui::AlignItems::centre;
    centre.flex_grow = 1;
    const engine::Entity middle = node_under(commands, row, centre);
    hero_cards(commands, middle, heroes, *game, *chisels, *fonts, images.get(), icons.get(), materials.get());
    lock_bar(commands, middle, *chisels, *fonts, chosen_icon);
    // An empty node as wide as the line-up column, 300 on each side, so the cards and the lock bar
    // sit in the middle of the screen. Change both widths together.
    ui::Node spacer;
    spacer.width = Val::Px(300);
    spacer.flex_shrink = 0;
    node_under(commands, row, spacer);
}

}  // namespace client::screens::lobby
