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

}  // namespace client::screens::pause
