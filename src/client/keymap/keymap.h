// The player's key bindings: one physical key per action. Everything that
// reacts to an action asks the key map instead of naming a key, so that a
// rebinding reaches every part at once. An action without a binding falls
// back to its default key.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/input.h"

namespace client::keymap {

enum class Action : std::uint8_t {
    Power1, Power2, Power3, Power4, AttackMove, Stop, Rally, LevelUp, Island, Home, SelectArmy,
    CameraUp, CameraDown, CameraLeft, CameraRight,
    FormationLine, FormationBox, FormationSpread, StanceAggressive, StanceDefensive, StanceHold,
    Tale, Debug,
};
inline constexpr std::size_t action_count = 23;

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

    // The bound key, else the default.
    engine::Key key(Action a) const;
    bool pressed(Action a, const engine::Input<engine::Key>& keyboard) const;
    bool just_pressed(Action a, const engine::Input<engine::Key>& keyboard) const;

    bool operator==(const Keymap&) const = default;
};

}  // namespace client::keymap
