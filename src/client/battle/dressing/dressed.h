// Whether the battlefield's dressing has finished for this match; the
// loading veil waits for it. The plain battlefield has nothing to dress, so
// its set-up marks it finished at once; a dressing that takes time sets it
// when it is done.
#pragma once

namespace client::battle::dressing {

struct Dressed {
    bool finished = false;
    bool operator==(const Dressed&) const = default;
};

}  // namespace client::battle::dressing
