// SDL's events into the engine's input and the window's state.
#pragma once

#include "engine/engine.h"

#include <optional>

namespace render {

struct Window;

// The engine key of an SDL scancode (nullopt: a key the game has no name
// for).
std::optional<engine::Key> key_of_scancode(int scancode);

// What polling SDL found besides input.
struct PollResult {
    bool close_requested = false;
};

// Drains SDL's queue into Input<Key>, Input<MouseButton>, the cursor (in
// logical pixels), the wheel and text. `window` gives the scale from SDL's
// window points to logical pixels.
PollResult poll_events(engine::World& w, const Window& window);

}  // namespace render
