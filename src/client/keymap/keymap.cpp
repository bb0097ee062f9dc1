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
