// The settings form's per-frame systems: the restyle, the section switch,
// the key capture and the end of a capture when its form is left.
#include "client/screens/settings/form.h"

#include "client/theme/parts/parts.h"

namespace client::screens::settings {

using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

// An entry that is on keeps ButtonOn in the hover slot, so pointing at it changes nothing, while a
// press still shows ButtonDown.
Carved looks(bool on) {
    return on ? Carved{Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown}
              : Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
}

}  // namespace

// Brings the form in line with the profile, the keymap and the running capture. Values are
// compared through read() and written only when they differ, so a frame without news leaves the
// components unmarked.
void refresh(engine::Res<net::ProfileStore> store, engine::Res<keymap::Keymap> keymap,
             engine::Res<Rebinding> rebinding, engine::Query<const Choice, theme::chisel::Carved> options,
             engine::Query<const KeyCell, theme::chisel::Carved> cells,
             engine::Query<const VolumeFill, ui::Node> fills,
             engine::Query<const VolumeText, ui::text::Text> volumes,
             engine::Query<const KeyText, ui::text::Text, ui::text::TextColor> keys) {
    const profile::Profile& p = store->profile;
    // Empty while nothing is being captured. An empty optional equals no action, so each key cell
    // then takes the off look and shows its combo.
    const std::optional<keymap::Action> capturing = rebinding->action;
    for (auto [choice, carved] : options) carved.set_if_changed(looks(selected(choice, p)));
    for (auto [cell, carved] : cells) carved.set_if_changed(looks(capturing == cell.action));
    for (auto [fill, node] : fills) {
        // The volume is a fraction and the bar wants percent: 0.5 gives a fill of 50 percent.
        const ui::Val width = ui::Val::Percent(volume_of(p, fill.channel) * 100.0f);
        if (node.read().width != width) node->width = width;
    }
    for (auto [channel, text] : volumes) {
        std::string want = volume_text(volume_of(p, channel.channel));
        if (text.read().text != want) text->text = std::move(want);
    }
    for (auto [key, text, colour] : keys) {
        const bool asking = capturing == key.action;
        std::string want = asking ? std::string(capture_text) : keymap->combo(key.action);
        if (text.read().text != want) text->text = std::move(want);
        const ui::Color c = asking ? theme::parts::cream() : theme::parts::pale_gold();
        if (colour.read().color != c) colour->color = c;
    }
}

// Shows the panel of the chosen section and marks its tab. The added query covers a form spawned
// while the section itself stays the same; without it, new tabs and panels would keep the state
// they were spawned with.
void sections(engine::Res<Section> section, engine::Query<const SectionTab, theme::chisel::Carved> tabs,
              engine::Query<engine::Entity, engine::Added<SectionTab>, engine::With<SectionTab>> added,
              engine::Query<const SectionPanel, ui::Node> panels) {
    if (!section.is_changed() && added.empty()) return;
    const Section s = *section;
    for (auto [tab, carved] : tabs)
        carved.set_if_changed(tab.section == s ? Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn}
                                               : Carved{Carve::Row, Carve::RowHover, Carve::RowOn});
    for (auto [panel, node] : panels) {
        const ui::Display want = panel.section == s ? ui::Display::flex : ui::Display::none;
        if (node.read().display != want) node->display = want;
    }
}

// Binds the first suitable key pressed during a capture. Escape is tested before the others, so it
// cancels even when another key goes down in the same frame, and the keymap stays as it was.
void listen(engine::Res<engine::Input<engine::Key>> keyboard, engine::ResMut<Rebinding> rebinding,
            engine::ResMut<keymap::Keymap> keymap) {
    const std::optional<keymap::Action> action = rebinding.read().action;
    if (!action) return;
    if (keyboard->just_pressed(engine::Key::Escape)) {
        rebinding->action.reset();
        return;
    }
    // The set is ordered, so the lowest key decides among several.
    for (const engine::Key key : keyboard->all_pressed()) {
        // all_pressed() also holds keys that went down in earlier frames; those are skipped. A key
        // that cannot be bound leaves the capture open for the next press.
        if (!keyboard->just_pressed(key) || !keymap::bindable(key)) continue;
        keymap->bind(*action, key);
        rebinding->action.reset();
        return;
    }
}

// The form can be on show in two places, the home page's settings or the open game menu during a
// match. A missing page or menu resource counts as not shown.
void end_capture(engine::Res<engine::State<states::AppState>> state, engine::OptRes<home::Page> page,
                 engine::OptRes<pause::GameMenu> game_menu, engine::ResMut<Rebinding> rebinding) {
    if (!rebinding.read().action) return;
    const bool in_menu = state->get() == states::AppState::Menu && page && *page == home::Page::Settings;
    const bool paused = state->get() == states::AppState::InGame && game_menu && game_menu->open && game_menu->settings;
    // Dropping the capture here keeps a later key press, made with the form gone, from being
    // bound.
    if (!in_menu && !paused) rebinding->action.reset();
}

}  // namespace client::screens::settings
