// What a press of a menu control does. Every clickable control of the menu
// pages, the hero select, the results and the pause menu carries one; the
// one press handler (press.h) applies it, so screens never act on their own
// buttons.
//
//   commands.spawn(node, ui::Button{}, ui::Interaction::none, MenuButton{MenuButton::Show{home::Page::Guide}});
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "client/keymap/keymap.h"
#include "client/screens/collection/wardrobe.h"
#include "client/screens/home/page.h"
#include "client/screens/modes/mode.h"
#include "client/screens/results/tab.h"
#include "client/screens/settings.h"

namespace client::screens {

struct MenuButton {
    // Accepts a found match not yet accepted; otherwise shows the modes page.
    struct Play { bool operator==(const Play&) const = default; };
    struct Show { home::Page page; bool operator==(const Show&) const = default; };
    struct Mode { modes::Mode mode; bool operator==(const Mode&) const = default; };
    // Cancels a running search; otherwise starts the chosen mode.
    struct Start { bool operator==(const Start&) const = default; };
    struct Quality { std::uint8_t quality; bool operator==(const Quality&) const = default; };  // 0 low, 1 medium, 2 high
    struct FullscreenMatch { bool on; bool operator==(const FullscreenMatch&) const = default; };
    struct XpNumbers { bool on; bool operator==(const XpNumbers&) const = default; };
    struct HealthBars { std::uint8_t mode; bool operator==(const HealthBars&) const = default; };  // 0 always, 1 selected
    struct BotFill { std::optional<std::uint32_t> seconds; bool operator==(const BotFill&) const = default; };
    struct Section { settings::Section section; bool operator==(const Section&) const = default; };
    struct Wardrobe { collection::Wardrobe shelf; bool operator==(const Wardrobe&) const = default; };
    struct Emblem { std::string icon; bool operator==(const Emblem&) const = default; };
    struct Sheet { results::Tab tab; bool operator==(const Sheet&) const = default; };
    struct Quit { bool operator==(const Quit&) const = default; };
    // Leaves the lobby and returns to the menu.
    struct Leave { bool operator==(const Leave&) const = default; };
    struct Hero { std::string name; bool operator==(const Hero&) const = default; };
    struct LockIn { bool operator==(const LockIn&) const = default; };
    // Drops the game connection and returns to the menu.
    struct ToMenu { bool operator==(const ToMenu&) const = default; };
    // One of the five volumes (master, music, effects, voices, ambience)
    // stepped by tenths.
    struct Volume {
        std::int8_t step;
        std::uint8_t channel;
        bool operator==(const Volume&) const = default;
    };
    struct Resolution {
        std::uint32_t width, height;
        bool operator==(const Resolution&) const = default;
    };
    struct Rebind { keymap::Action action; bool operator==(const Rebind&) const = default; };
    struct ResetKeys { bool operator==(const ResetKeys&) const = default; };
    struct Resume { bool operator==(const Resume&) const = default; };
    struct ToggleSettings { bool operator==(const ToggleSettings&) const = default; };
    struct LeaveMatch { bool operator==(const LeaveMatch&) const = default; };

    std::variant<Play, Show, Mode, Start, Quality, FullscreenMatch, XpNumbers, HealthBars, BotFill, Section, Wardrobe,
                 Emblem, Sheet, Quit, Leave, Hero, LockIn, ToMenu, Volume, Resolution, Rebind, ResetKeys, Resume,
                 ToggleSettings, LeaveMatch>
        value;
    bool operator==(const MenuButton&) const = default;
};

}  // namespace client::screens
