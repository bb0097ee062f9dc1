/*
 * Maps each action to a key, while its modifier is fixed by the action. Names and default keys are
 * tables indexed by the Action value; a third table links keys and labels in both directions. A
 * Keymap starts from standard, from_names lays saved names over that, bind changes it, and names
 * writes it out in the form from_names reads.
 */
#include "client/keymap/keymap.h"

#include <algorithm>

namespace client::keymap {

using engine::Key;

namespace {

// In the order of the Action enum, as index is a plain cast. Too short a list would still compile
// and leave empty names at its end, so a new action needs its entry here and in defaults at the
// same position. The strings are also the keys of the saved form: after a rename from_names misses
// the old entry and keeps the default.
constexpr std::array<std::string_view, action_count> action_names{
    "Power1",        "Power2",         "Power3",          "Power4",           "AttackMove",      "Stop",
    "Rally",         "LevelUp",        "Island",          "Home",             "SelectArmy",      "CameraUp",
    "CameraDown",    "CameraLeft",     "CameraRight",     "FormationLine",    "FormationBox",    "FormationSpread",
    "StanceAggressive", "StanceDefensive", "StanceHold",  "Tale",             "Debug"};

std::size_t index(Action a) { return static_cast<std::size_t>(a); }

}  // namespace

std::string_view name(Action a) { return action_names[index(a)]; }

Modifier modifier(Action a) {
    if (a == Action::SelectArmy) return Modifier::Ctrl;
    // A range test on enum order: the six formation and stance actions have to stay next to each
    // other.
    if (a >= Action::FormationLine && a <= Action::StanceHold) return Modifier::Alt;
    return Modifier::Plain;
}

const std::array<std::pair<Key, std::string_view>, label_count>& labels() {
    // Labels must be unique and should stay as they are, since from_names finds a key by the exact
    // text.
    static const std::array<std::pair<Key, std::string_view>, label_count> table{{
        {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
        {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
        {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
        {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
        {Key::Digit1, "1"}, {Key::Digit2, "2"}, {Key::Digit3, "3"}, {Key::Digit4, "4"}, {Key::Digit5, "5"},
        {Key::Digit6, "6"}, {Key::Digit7, "7"}, {Key::Digit8, "8"}, {Key::Digit9, "9"}, {Key::Digit0, "0"},
        {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
        {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
        {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"},
        {Key::Space, "Space"}, {Key::Tab, "Tab"},
        {Key::Backquote, "`"}, {Key::Minus, "-"}, {Key::Equal, "="}, {Key::BracketLeft, "["},
        {Key::BracketRight, "]"}, {Key::Semicolon, ";"}, {Key::Comma, ","}, {Key::Period, "."},
    }};
    return table;
}

// A key outside the table is written as "?", which from_names matches to no label, so the binding
// would fall back to the default.
bool bindable(Key key) {
    const auto& t = labels();
    return std::any_of(t.begin(), t.end(), [&](const auto& e) { return e.first == key; });
}

std::string key_name(Key key) {
    for (const auto& [k, label] : labels())
        if (k == key) return std::string(label);
    return "?";
}

const std::array<Key, action_count>& defaults() {
    // Unique within a modifier, not overall: E is Power3 and, with Ctrl, SelectArmy; L is LevelUp
    // and, with Alt, FormationLine.
    static const std::array<Key, action_count> table{
        Key::Q, Key::W, Key::E, Key::R, Key::A, Key::S, Key::T, Key::L, Key::Tab, Key::Space, Key::E,
        Key::Up, Key::Down, Key::Left, Key::Right,
        Key::L, Key::B, Key::X, Key::A, Key::D, Key::S,
        Key::H, Key::F3};
    return table;
}

Key default_key(Action a) { return defaults()[index(a)]; }

Keymap Keymap::standard() {
    Keymap m;
    for (std::size_t i = 0; i < action_count; ++i) m.keys.emplace(static_cast<Action>(i), defaults()[i]);
    return m;
}

Keymap Keymap::from_names(const std::map<std::string, std::string>& names) {
    // Starting from the defaults means that an action missing from the names, or given an unknown
    // label, keeps its standard key.
    Keymap m = standard();
    for (std::size_t i = 0; i < action_count; ++i) {
        const auto found = names.find(std::string(action_names[i]));
        if (found == names.end()) continue;
        for (const auto& [key, label] : labels())
            if (label == found->second) m.keys[static_cast<Action>(i)] = key;
    }
    return m;
}

Key Keymap::key(Action a) const {
    auto it = keys.find(a);
    // An action absent from keys counts as bound to its default.
    return it == keys.end() ? default_key(a) : it->second;
}

std::string Keymap::label(Action a) const { return key_name(key(a)); }

std::string Keymap::combo(Action a) const {
    switch (modifier(a)) {
        case Modifier::Ctrl: return "Ctrl + " + label(a);
        case Modifier::Alt: return "Alt + " + label(a);
        case Modifier::Plain: break;
    }
    return label(a);
}

std::map<std::string, std::string> Keymap::names() const {
    std::map<std::string, std::string> out;
    for (const auto& [action, key] : keys) out.emplace(std::string(name(action)), key_name(key));
    return out;
}

void Keymap::reset() { *this = standard(); }

void Keymap::bind(Action a, Key key) {
    // Read before anything changes, because the action that loses the key gets this one in
    // exchange.
    const Key old = this->key(a);
    if (old == key) return;
    // Ctrl holds one action only, so nothing can clash with it.
    const Modifier cls = modifier(a);
    if (cls != Modifier::Ctrl) {
        // Swapping leaves no action without a key. From the defaults, binding Stop to A gives S to
        // AttackMove, while StanceAggressive keeps its A because it belongs to Alt.
        for (auto& [other, held] : keys) {
            if (other == a || modifier(other) != cls || held != key) continue;
            held = old;
            break;
        }
    }
    keys[a] = key;
}

// Looks at the key alone: with the defaults a held E counts for both Power3 and SelectArmy, so
// telling them apart by Ctrl or Alt is up to the caller.
bool Keymap::pressed(Action a, const engine::Input<Key>& keyboard) const { return keyboard.pressed(key(a)); }

bool Keymap::just_pressed(Action a, const engine::Input<Key>& keyboard) const {
    return keyboard.just_pressed(key(a));
}

}  // namespace client::keymap
