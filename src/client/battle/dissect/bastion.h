#pragma once

// The mark on a standing side of a gate: which gate tower, if any, that
// side shows and how damaged it was when the gate was built, so that the
// breaking of structures can tell the side's pieces apart.

#include <cstdint>

namespace client::battle::dissect {

struct Bastion {
    bool present = false;  // a gate tower stands at that side
    std::uint32_t id = 0;  // its structure
    std::uint8_t damage = 0;
    friend bool operator==(const Bastion&, const Bastion&) = default;
};

}  // namespace client::battle::dissect
