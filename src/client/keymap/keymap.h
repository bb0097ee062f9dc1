// The player's key bindings: one physical key per action. Everything that
// reacts to an action asks the key map instead of naming a key, so that a
// rebinding reaches every part at once. An action without a binding falls
// back to its default key.
//
// Each action belongs to one modifier class (plain, Ctrl, Alt), held with
// the key; the map stores only the key. One key may serve one action of
// each class at once (E and Ctrl + E), and within a class `bind` keeps the
// keys apart by swapping.
//
//   keymap.bind(Action::Power1, engine::Key::W);   // Power2 takes Q
//   keymap.combo(Action::SelectArmy);              // "Ctrl + E"
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/input.h"

namespace client::keymap {

enum class Action : std::uint8_t {
    Power1, Power2, Power3, Power4, AttackMove, Stop, Rally, LevelUp, Island, Home, SelectArmy,
    CameraUp, CameraDown, CameraLeft, CameraRight,
    FormationLine, FormationBox, FormationSpread, StanceAggressive, StanceDefensive, StanceHold,
    Tale, Debug,
};
inline constexpr std::size_t action_count = 23;

enum class Modifier : std::uint8_t { Plain, Ctrl, Alt };

// The action's stored name, its enumerator ("Power1", "AttackMove", ...).
std::string_view name(Action a);
Modifier modifier(Action a);

// The bindable keys and their labels, in the order the settings list them:
// letters, digits 1 to 9 then 0, F1 to F12, the arrows, Space, Tab and the
// punctuation keys. Labels are case-sensitive.
inline constexpr std::size_t label_count = 62;
const std::array<std::pair<engine::Key, std::string_view>, label_count>& labels();

// True exactly for the keys of the label table.
bool bindable(engine::Key key);

// The key's label ("A", "7", "F3", "Up", "Space", "[", ...); "?" for a key
// that cannot be bound.
std::string key_name(engine::Key key);

// The default key of each action, by action index.
const std::array<engine::Key, action_count>& defaults();
engine::Key default_key(Action a);

struct Keymap {
    std::map<Action, engine::Key> keys;

    // Every action bound to its default key.
    static Keymap standard();
    // The defaults, with each action whose name the map holds under an
    // exact label bound to that key. Unknown names and labels are skipped,
    // and no conflict is resolved: a stored map may give two actions of one
    // class the same key, and both then fire on it.
    static Keymap from_names(const std::map<std::string, std::string>& names);

    // The bound key, else the default.
    engine::Key key(Action a) const;
    std::string label(Action a) const;
    // The label with the class's modifier: "Ctrl + E", "Alt + L", "Q".
    std::string combo(Action a) const;
    // Action name to key label for every entry: the stored form.
    std::map<std::string, std::string> names() const;

    void reset();
    // Binds the action to the key; another action of the same class that
    // held the key (the first in action order) takes the action's old key.
    void bind(Action a, engine::Key key);

    bool pressed(Action a, const engine::Input<engine::Key>& keyboard) const;
    bool just_pressed(Action a, const engine::Input<engine::Key>& keyboard) const;

    bool operator==(const Keymap&) const = default;
};

}  // namespace client::keymap
