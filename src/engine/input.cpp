/*
 * Key and button events first update the held state, if that resource exists, and then go out as
 * messages, while wheel and text events are messages only and cursor moves touch state only.
 */
#include "engine/input.h"

#include "engine/messages.h"

namespace engine {

void key_event(World& w, Key key, bool pressed, bool repeat) {
    if (!repeat) {
        if (auto in = w.get_resource_mut<Input<Key>>()) pressed ? in->press(key) : in->release(key);
    }
    w.write_message(KeyboardInput{key, pressed, repeat});
}

void mouse_button_event(World& w, MouseButton button, bool pressed) {
    if (auto in = w.get_resource_mut<Input<MouseButton>>()) pressed ? in->press(button) : in->release(button);
    w.write_message(MouseButtonInput{button, pressed});
}

void wheel_event(World& w, float x, float y) { w.write_message(MouseWheel{x, y}); }

void text_event(World& w, std::string text) { w.write_message(TextInput{std::move(text)}); }

void cursor_moved(World& w, std::optional<std::pair<float, float>> position) {
    // A report of the same position leaves the resource unmarked, so readers that react to changes
    // stay quiet.
    if (auto c = w.get_resource_mut<CursorPosition>()) c.set_if_changed(CursorPosition{position});
}

}  // namespace engine
