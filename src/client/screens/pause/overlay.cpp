/*
 * Draws the in-match menu as one tree of nodes under a full-window root. sync() is the entry
 * point: on a change of GameMenu it removes the old root, then builds the menu pane and, if asked
 * for, the settings pane. Nothing is patched in place, so both flags are read afresh at each
 * rebuild. The buttons only carry a MenuButton action and change nothing here themselves.
 */
#include "client/screens/pause/overlay.h"

#include "client/screens/button.h"
#include "client/screens/controls/controls.h"
#include "client/screens/settings/form.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "engine/state.h"
#include "ui/node.h"
#include "ui/picking.h"

namespace client::screens::pause {

namespace parts = theme::parts;
using theme::chisel::Carve;

namespace {

// Shared by both panes, so they look equally raised above the veil.
ui::BoxShadow pane_shadow() {
    ui::ShadowStyle s;
    s.color = ui::Color::black().with_alpha(0.7f);
    s.y_offset = ui::Val::Px(8);
    s.blur = ui::Val::Px(22);
    return ui::BoxShadow{{s}};
}

// The settings pane: a plate 1000 x 640 px (at most 90 % of the window
// high) holding the settings form.
void settings_pane(engine::Commands& commands, engine::Entity parent, const settings::Kit& kit) {
    ui::Node node;
    node.width = ui::Val::Px(1000);
    node.height = ui::Val::Px(640);
    // The percentage refers to the root, which fills the window. At a window height of 600 px the
    // pane is capped at 540 px; from about 711 px upwards it gets its full 640 px.
    node.max_height = ui::Val::Percent(90);
    node.padding = ui::UiRectVal{ui::Val::Px(22), ui::Val::Px(22), ui::Val::Px(28), ui::Val::Px(22)};
    parts::Piece pane = parts::plate(kit.chisels, Carve::Panel, node);
    pane.shadow = pane_shadow();
    const engine::Entity e = pane.spawn(commands).set_parent(parent).id();
    settings::form(commands, e, kit);
}

}  // namespace

// The settings flag only selects the label of the second button; the form itself is spawned
// separately by sync(). Returns the pane's entity.
engine::Entity menu_pane(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                         const Fonts& fonts, bool settings) {
    ui::Node node;
    node.padding = ui::UiRectVal{ui::Val::Px(34), ui::Val::Px(34), ui::Val::Px(34), ui::Val::Px(30)};
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = ui::Val::Px(12);
    node.align_items = ui::AlignItems::centre;
    parts::Piece plate = parts::plate(chisels, Carve::Panel, node);
    plate.shadow = pane_shadow();
    const engine::Entity pane = plate.spawn(commands).set_parent(parent).id();

    parts::Piece title = parts::caps("Menu", 30, parts::pale_gold(), fonts);
    title.pickable = ui::Pickable::ignore;
    title.spawn(commands).set_parent(pane);
    parts::rule(commands, pane, 240.0f);

    using B = MenuButton;
    controls::primary_button(commands, pane, chisels, fonts, {B{B::Resume{}}, "Resume", 240, 52});
    controls::plain_button(commands, pane, chisels, fonts,
                           {B{B::ToggleSettings{}}, settings ? "Hide settings" : "Settings", 240});
    controls::plain_button(commands, pane, chisels, fonts, {B{B::LeaveMatch{}}, "Leave match", 240});
    controls::plain_button(commands, pane, chisels, fonts, {B{B::Quit{}}, "Quit game", 240});
    return pane;
}

void sync(engine::Commands commands, engine::Res<GameMenu> menu,
          engine::Query<engine::Entity, engine::With<GameMenuRoot>> roots, engine::Res<Fonts> fonts,
          engine::Res<theme::chisel::Chisels> chisels, engine::OptRes<keymap::Keymap> keymap) {
    // Only GameMenu triggers a rebuild: a change to the keymap, fonts or chisels alone leaves an
    // open overlay as it is.
    if (!menu.is_changed()) return;
    // The old overlay goes before the open check, so this one loop serves both closing and
    // rebuilding, and two overlays never stack up.
    for (auto [e] : roots) commands.entity(e).despawn();
    if (!menu->open) return;

    ui::Node node;
    node.position_type = ui::PositionType::absolute;
    node.width = ui::Val::Percent(100);
    node.height = ui::Val::Percent(100);
    node.flex_direction = ui::FlexDirection::row;
    node.column_gap = ui::Val::Px(18);
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    // DespawnOnExit ties the root to InGame. This system runs only in that state, so it could not
    // remove the overlay after the match is left.
    const engine::Entity root =
        commands
            .spawn(node, ui::BackgroundColor{ui::Color::linear(0, 0, 0, 0.6f)}, ui::GlobalZIndex{overlay_z},
                   ui::Interaction::none, GameMenuRoot{}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();
    // Spawned first, so the row places the menu on the left and the settings pane 18 px to its
    // right.
    menu_pane(commands, root, *chisels, *fonts, menu->settings);
    if (!menu->settings) return;
    // The keymap resource is optional; without it the form shows the standard keys. The fallback
    // is a named local so that it outlives the call that builds the form.
    const keymap::Keymap standard = keymap::Keymap::standard();
    settings_pane(commands, root, {*chisels, *fonts, keymap ? *keymap : standard});
}

}  // namespace client::screens::pause
