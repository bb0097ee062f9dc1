// Whether the tale overlay is open. Absent means closed.
#pragma once

namespace client::hud::tale {

struct TaleOpen {
    bool open = false;
    bool operator==(const TaleOpen&) const = default;
};

}  // namespace client::hud::tale
