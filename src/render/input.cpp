/*
 * Translates SDL's keyboard, mouse, wheel, text and window events into calls on the engine's
 * input, draining the queue in one pass. Key and button events go through two lookup functions
 * that return nullopt for codes without an engine name, and those events are dropped. Cursor
 * positions are rescaled from window points before they are handed on, while a request to close is
 * only returned as a flag for the caller to act on.
 */
#include "render/input.h"

#include "render/window.h"

#include <SDL.h>

namespace render {

using engine::Key;

// Scancodes name physical positions rather than printed letters, so a key maps the same way under
// any keyboard layout; typed characters arrive separately as text events. Runs that are
// consecutive in SDL are mapped by offset, which needs the matching Key enumerators to be
// consecutive and in the same order. For example, SDL_SCANCODE_C lies 2 past SDL_SCANCODE_A, so it
// becomes Key::A + 2.
std::optional<Key> key_of_scancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    // SDL numbers 0 after 9, so adding it to the offset range above would land one past Digit9.
    if (sc == SDL_SCANCODE_0) return Key::Digit0;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Numpad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        // As on the top row, SDL places keypad 0 after keypad 9, outside the range handled above.
        case SDL_SCANCODE_KP_0: return Key::Numpad0;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LSHIFT: return Key::ShiftLeft;
        case SDL_SCANCODE_RSHIFT: return Key::ShiftRight;
        case SDL_SCANCODE_LCTRL: return Key::ControlLeft;
        case SDL_SCANCODE_RCTRL: return Key::ControlRight;
        case SDL_SCANCODE_LALT: return Key::AltLeft;
        case SDL_SCANCODE_RALT: return Key::AltRight;
        case SDL_SCANCODE_LGUI: return Key::SuperLeft;
        case SDL_SCANCODE_RGUI: return Key::SuperRight;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equal;
        case SDL_SCANCODE_LEFTBRACKET: return Key::BracketLeft;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::BracketRight;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_GRAVE: return Key::Backquote;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_KP_PLUS: return Key::NumpadAdd;
        case SDL_SCANCODE_KP_MINUS: return Key::NumpadSubtract;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::NumpadMultiply;
        case SDL_SCANCODE_KP_DIVIDE: return Key::NumpadDivide;
        case SDL_SCANCODE_KP_ENTER: return Key::NumpadEnter;
        case SDL_SCANCODE_KP_PERIOD: return Key::NumpadDecimal;
        case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
        case SDL_SCANCODE_PRINTSCREEN: return Key::PrintScreen;
        case SDL_SCANCODE_PAUSE: return Key::Pause;
        default: return std::nullopt;
    }
}

namespace {

// Covers the five buttons SDL names; a mouse's further buttons give nullopt and their events are
// ignored.
std::optional<engine::MouseButton> button_of(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return engine::MouseButton::Left;
        case SDL_BUTTON_RIGHT: return engine::MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return engine::MouseButton::Middle;
        case SDL_BUTTON_X1: return engine::MouseButton::Back;
        case SDL_BUTTON_X2: return engine::MouseButton::Forward;
        default: return std::nullopt;
    }
}

}  // namespace

PollResult poll_events(engine::World& w, const Window& window) {
    PollResult out;
    // SDL reports the cursor in window points; logical pixels are physical
    // pixels over the effective scale factor.
    float to_logical = window.system_scale_factor / window.scale_factor();
    // With a system scale of 2 and an effective scale of 4 the factor is 0.5, so x = 100 points
    // becomes 50 logical pixels. A zero divisor gives infinity or NaN; the negated comparison
    // catches NaN as well as zero and negatives, and points then pass through unscaled.
    if (!(to_logical > 0) || !std::isfinite(to_logical)) to_logical = 1;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: out.close_requested = true; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) out.close_requested = true;
                // nullopt stands for no cursor position; the next motion event supplies one again.
                if (ev.window.event == SDL_WINDOWEVENT_LEAVE) engine::cursor_moved(w, std::nullopt);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys held while the focus leaves are never seen going up.
                    if (auto k = w.get_resource_mut<engine::Input<Key>>()) k->release_all();
                    // Each release is skipped if its input resource does not exist.
                    if (auto m = w.get_resource_mut<engine::Input<engine::MouseButton>>()) m->release_all();
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat arrives as further SDL_KEYDOWN events, so the repeat flag is passed
                // along to tell them from the first press.
                if (auto k = key_of_scancode(ev.key.keysym.scancode))
                    engine::key_event(w, *k, ev.type == SDL_KEYDOWN, ev.key.repeat != 0);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (auto b = button_of(ev.button.button)) engine::mouse_button_event(w, *b, ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                engine::cursor_moved(w, std::pair<float, float>{static_cast<float>(ev.motion.x) * to_logical,
                                                                static_cast<float>(ev.motion.y) * to_logical});
                break;
            // The precise values keep the fractions of a step that smooth-scrolling devices
            // report.
            case SDL_MOUSEWHEEL: engine::wheel_event(w, ev.wheel.preciseX, ev.wheel.preciseY); break;
            // The text lies inside ev, which the next SDL_PollEvent overwrites, so the pointer is
            // good only during this call.
            case SDL_TEXTINPUT: engine::text_event(w, ev.text.text); break;
            // Other events are still removed from the queue, so a later poll elsewhere will not
            // see them.
            default: break;
        }
    }
    return out;
}

}  // namespace render
