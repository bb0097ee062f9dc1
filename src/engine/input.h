// Input as the systems see it: the state of physical keys and mouse
// buttons, the cursor, and messages for wheel, text and key events. The
// window layer fills these each frame from the platform; tests and
// synthetic input use the same calls.
#pragma once

#include "engine/world.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace engine {

// Physical keys, by their place on a US layout.
enum class Key : std::uint16_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    ShiftLeft, ShiftRight, ControlLeft, ControlRight, AltLeft, AltRight, SuperLeft, SuperRight,
    Minus, Equal, BracketLeft, BracketRight, Backslash, Semicolon, Quote, Backquote, Comma, Period, Slash,
    Numpad0, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    NumpadAdd, NumpadSubtract, NumpadMultiply, NumpadDivide, NumpadEnter, NumpadDecimal,
    CapsLock, PrintScreen, Pause,
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

// What is held, and what went down or up this frame.
template <class T>
class Input {
public:
    void press(T b) {
        if (pressed_.insert(b).second) just_pressed_.insert(b);
    }
    void release(T b) {
        if (pressed_.erase(b)) just_released_.insert(b);
    }
    void release_all() {
        for (T b : pressed_) just_released_.insert(b);
        pressed_.clear();
    }
    bool pressed(T b) const { return pressed_.count(b) != 0; }
    bool just_pressed(T b) const { return just_pressed_.count(b) != 0; }
    bool just_released(T b) const { return just_released_.count(b) != 0; }
    bool any_pressed(std::initializer_list<T> bs) const {
        for (T b : bs)
            if (pressed(b)) return true;
        return false;
    }
    const std::set<T>& all_pressed() const { return pressed_; }
    // End of frame: the edges are spent.
    void clear_edges() {
        just_pressed_.clear();
        just_released_.clear();
    }

private:
    std::set<T> pressed_, just_pressed_, just_released_;
};

// In logical pixels from the window's top left; absent while the cursor is
// outside the window.
struct CursorPosition {
    std::optional<std::pair<float, float>> position;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

struct KeyboardInput {
    Key key;
    bool pressed = true;
    bool repeat = false;
};
struct MouseButtonInput {
    MouseButton button;
    bool pressed = true;
};
// Lines (or pixels on a precise device) scrolled.
struct MouseWheel {
    float x = 0;
    float y = 0;
};
struct TextInput {
    std::string text;
};

// The same path for platform and synthetic input: the state and the
// message together. A repeat changes no state.
void key_event(World& w, Key key, bool pressed, bool repeat = false);
void mouse_button_event(World& w, MouseButton button, bool pressed);
void wheel_event(World& w, float x, float y);
void text_event(World& w, std::string text);
void cursor_moved(World& w, std::optional<std::pair<float, float>> position);

}  // namespace engine
