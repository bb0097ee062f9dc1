// The in-match menu: whether it is open and which page it shows. Absent
// means closed.
#pragma once

#include <cstdint>

namespace client::screens::pause {

struct GameMenu {
    bool open = false;
    std::uint8_t page = 0;
    bool operator==(const GameMenu&) const = default;
};

// Present while a screen draws the in-match menu. Without it Escape opens
// no menu: an open menu stops the camera, the control groups and the order
// keys, and one that shows nothing would only freeze the controls.
struct MenuScreen {};

}  // namespace client::screens::pause
