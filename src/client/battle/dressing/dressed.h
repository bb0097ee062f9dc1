// Whether the battlefield's dressing has finished for this match; the
// loading veil waits for it. The set-up clears it where the plain
// battlefield has art-library trees to dress it with and sets it where
// there is nothing to dress; the dressing sets it once every prop it
// placed has been spawned.
#pragma once

namespace client::battle::dressing {

struct Dressed {
    bool finished = false;
    bool operator==(const Dressed&) const = default;
};

}  // namespace client::battle::dressing
