#pragma once

// The mark on a tower's crown prop that the turret systems bring to life:
// a ballista turns its pivot toward its shots, a crystal spins and bobs.
// The grade builder puts it on the crown it spawns; nothing else does.

namespace client::battle::turrets {

struct Turret {
    bool crystal = false;  // a crystal crown; false for a ballista
    bool operator==(const Turret&) const = default;
};

}  // namespace client::battle::turrets
