// The in-match menu: whether it is open and whether it shows the settings
// form inside it. Absent means closed.
#pragma once

namespace client::screens::pause {

struct GameMenu {
    bool open = false;
    bool settings = false;
    bool operator==(const GameMenu&) const = default;
};

// Present while a screen draws the in-match menu. Without it Escape opens
// no menu: an open menu stops the camera, the control groups and the order
// keys, and one that shows nothing would only freeze the controls.
struct MenuScreen {};

}  // namespace client::screens::pause
