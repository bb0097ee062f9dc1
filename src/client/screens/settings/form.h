// The settings form: graphics quality, match display, window size, three
// interface options, five volumes and the key bindings, in four sections.
// The same form fills the menu's Settings page (menu_page) and the pause
// menu's settings pane (form). It is built once; afterwards refresh and
// sections restyle and relabel the existing nodes, writing only what
// differs, and listen captures a key for the action being rebound. Every
// control carries a MenuButton, which the one press handler applies.
//
//   settings::menu_page(commands, panel, chisels, fonts, keymap);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "client/keymap/keymap.h"
#include "client/net/resources.h"
#include "client/screens/button.h"
#include "client/screens/fonts.h"
#include "client/screens/home/page.h"
#include "client/screens/pause.h"
#include "client/screens/settings.h"
#include "client/states/app_state.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "engine/input.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/state.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::screens::settings {

// On each of the four tab buttons and on each section panel.
struct SectionTab {
    Section section;
    friend bool operator==(const SectionTab&, const SectionTab&) = default;
};
struct SectionPanel {
    Section section;
    friend bool operator==(const SectionPanel&, const SectionPanel&) = default;
};

// On each option button: the setting and value it stands for.
struct Choice {
    struct Quality { std::uint8_t value; bool operator==(const Quality&) const = default; };  // 0 low .. 2 high
    struct FullscreenMatch { bool on; bool operator==(const FullscreenMatch&) const = default; };
    struct Resolution {
        std::uint32_t width, height;
        bool operator==(const Resolution&) const = default;
    };
    struct XpNumbers { bool on; bool operator==(const XpNumbers&) const = default; };
    struct HealthBars { std::uint8_t mode; bool operator==(const HealthBars&) const = default; };  // 0 always, 1 selected
    struct BotFill { std::optional<std::uint32_t> seconds; bool operator==(const BotFill&) const = default; };
    std::variant<Quality, FullscreenMatch, Resolution, XpNumbers, HealthBars, BotFill> value;
    bool operator==(const Choice&) const = default;
};

// Whether the option is the profile's current value of its setting.
bool selected(const Choice& choice, const profile::Profile& profile);

// On each key button and on the text inside it.
struct KeyCell {
    keymap::Action action;
    friend bool operator==(const KeyCell&, const KeyCell&) = default;
};
struct KeyText {
    keymap::Action action;
    friend bool operator==(const KeyText&, const KeyText&) = default;
};

// On the fill inside each volume bar and on each volume's percentage; the
// channel is 0 master, 1 music, 2 effects, 3 voices, 4 ambience.
struct VolumeFill {
    std::uint8_t channel;
    friend bool operator==(const VolumeFill&, const VolumeFill&) = default;
};
struct VolumeText {
    std::uint8_t channel;
    friend bool operator==(const VolumeText&, const VolumeText&) = default;
};

inline constexpr std::array<std::string_view, 5> channel_names{"Master", "Music", "Effects", "Voices", "Ambience"};
// The channel's volume in the profile (0 when the channel is unknown).
float volume_of(const profile::Profile& profile, std::uint8_t channel);
// The volume as its percentage text: 0.7 reads "70%".
std::string volume_text(float volume);

// The label of an action's key cell ("Ability 1", "Camera up", ...).
std::string_view action_label(keymap::Action action);

inline constexpr std::string_view quality_note =
    "Low draws the 3D view at standard resolution with MSAA; Medium adds SMAA, bloom and depth of field; High uses "
    "finer SMAA and always adds ambient occlusion.";
inline constexpr std::string_view keys_note =
    "Click a key, then press the new one. Escape cancels. Number keys recall groups and Ctrl + number stores one.";
inline constexpr std::string_view capture_text = "PRESS A KEY";

// What the builders need besides the parent.
struct Kit {
    const theme::chisel::Chisels& chisels;
    const Fonts& fonts;
    const keymap::Keymap& keymap;
};

// The menu page: a centred panel plate 1120 px wide holding the form body.
engine::Entity menu_page(engine::Commands& commands, engine::Entity parent, const Kit& kit);
// A node of the parent's full size holding the form body: the pause menu's.
engine::Entity form(engine::Commands& commands, engine::Entity parent, const Kit& kit);
// The two columns: the list of sections and the content plate.
void form_body(engine::Commands& commands, engine::Entity parent, const Kit& kit);
// The left column: title, rule and the four tabs.
void list(engine::Commands& commands, engine::Entity parent, const Kit& kit);
// One scrolling section panel, shown only for Graphics at build time,
// filled by the builder.
using Builder = void (*)(engine::Commands&, engine::Entity, const Kit&);
engine::Entity section_panel(engine::Commands& commands, engine::Entity parent, Section section, Builder builder,
                             const Kit& kit);
void graphics(engine::Commands& commands, engine::Entity parent, const Kit& kit);
void interface(engine::Commands& commands, engine::Entity parent, const Kit& kit);
void sound(engine::Commands& commands, engine::Entity parent, const Kit& kit);
void controls(engine::Commands& commands, engine::Entity parent, const Kit& kit);

// One option button of the width, 40 px high.
struct Option {
    MenuButton action;
    Choice choice;
    std::string_view label;
};
engine::Entity choice(engine::Commands& commands, engine::Entity parent, const Option& option, float width,
                      const Kit& kit);
// The volume control of one channel: "-", the bar, "+" and the percentage.
void volume(engine::Commands& commands, engine::Entity parent, std::uint8_t channel, const Kit& kit);

// Restyles the options and key buttons, fills the volume bars and writes
// the volume and key texts, each only when it differs.
void refresh(engine::Res<net::ProfileStore> store, engine::Res<keymap::Keymap> keymap,
             engine::Res<Rebinding> rebinding, engine::Query<const Choice, theme::chisel::Carved> options,
             engine::Query<const KeyCell, theme::chisel::Carved> cells,
             engine::Query<const VolumeFill, ui::Node> fills,
             engine::Query<const VolumeText, ui::text::Text> volumes,
             engine::Query<const KeyText, ui::text::Text, ui::text::TextColor> keys);

// After Section changed or a form was built: lights the current tab and
// shows its panel.
void sections(engine::Res<Section> section, engine::Query<const SectionTab, theme::chisel::Carved> tabs,
              engine::Query<engine::Entity, engine::Added<SectionTab>, engine::With<SectionTab>> added,
              engine::Query<const SectionPanel, ui::Node> panels);

// The key capture: while an action is being rebound, Escape cancels and a
// bindable key binds it (swapping within its class); other keys are
// skipped. When several keys go down in one frame Escape wins, then the
// lowest key.
void listen(engine::Res<engine::Input<engine::Key>> keyboard, engine::ResMut<Rebinding> rebinding,
            engine::ResMut<keymap::Keymap> keymap);

// A capture ends when its form is left: the menu leaves the Settings page,
// the menu state is left, or the pause menu's form closes. Otherwise a key
// typed elsewhere (a search box) would rebind an action.
void end_capture(engine::Res<engine::State<states::AppState>> state, engine::OptRes<home::Page> page,
                 engine::OptRes<pause::GameMenu> game_menu, engine::ResMut<Rebinding> rebinding);

}  // namespace client::screens::settings
