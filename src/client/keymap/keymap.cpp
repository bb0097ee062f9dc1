#include "client/keymap/keymap.h"

namespace client::keymap {

using engine::Key;

const std::array<Key, action_count>& defaults() {
    static const std::array<Key, action_count> table{
        Key::Q, Key::W, Key::E, Key::R, Key::A, Key::S, Key::T, Key::L, Key::Tab, Key::Space, Key::E,
        Key::Up, Key::Down, Key::Left, Key::Right,
        Key::L, Key::B, Key::X, Key::A, Key::D, Key::S,
        Key::H, Key::F3};
    return table;
}

std::string key_name(Key key) {
    const auto k = static_cast<unsigned>(key);
    if (k <= static_cast<unsigned>(Key::Z)) return std::string(1, static_cast<char>('A' + k));
    if (key >= Key::Digit0 && key <= Key::Digit9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<unsigned>(Key::Digit0))));
    if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(k - static_cast<unsigned>(Key::F1) + 1);
    switch (key) {
        case Key::Up: return "Up";
        case Key::Down: return "Down";
        case Key::Left: return "Left";
        case Key::Right: return "Right";
        case Key::Space: return "Space";
        case Key::Tab: return "Tab";
        case Key::Backquote: return "`";
        case Key::Minus: return "-";
        case Key::Equal: return "=";
        case Key::BracketLeft: return "[";
        case Key::BracketRight: return "]";
        case Key::Semicolon: return ";";
        case Key::Comma: return ",";
        case Key::Period: return ".";
        default: return "?";
    }
}

Key default_key(Action a) { return defaults()[static_cast<std::size_t>(a)]; }

Keymap Keymap::standard() {
    Keymap m;
    for (std::size_t i = 0; i < action_count; ++i) m.keys.emplace(static_cast<Action>(i), defaults()[i]);
    return m;
}

Key Keymap::key(Action a) const {
    auto it = keys.find(a);
    return it == keys.end() ? default_key(a) : it->second;
}

bool Keymap::pressed(Action a, const engine::Input<Key>& keyboard) const { return keyboard.pressed(key(a)); }

bool Keymap::just_pressed(Action a, const engine::Input<Key>& keyboard) const {
    return keyboard.just_pressed(key(a));
}

}  // namespace client::keymap
