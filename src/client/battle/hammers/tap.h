// One strike of a repair hammer, in view coordinates. The hammer
// presentation writes it; the particles answer with warm sparks.
#pragma once

#include <array>

namespace client::battle::hammers {

struct Tap {
    std::array<float, 3> position{};
    friend bool operator==(const Tap&, const Tap&) = default;
};

}  // namespace client::battle::hammers
