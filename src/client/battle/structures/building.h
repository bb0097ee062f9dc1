#pragma once

// The presentation entity of one structure the seat's frame reports: what
// it was built for. A change of any of it rebuilds the entity rather than
// editing it.

#include <cstdint>

#include "client/battle/grades/grade.h"

namespace client::battle::structures {

struct Building {
    grades::Grade grade;    // the look it was built for
    std::uint32_t id = 0;   // the structure
    bool visible = false;   // the structure's flags when built
    bool standing = false;
    std::uint8_t kind = 0;  // 0 tower, 1 gate, 2 wonder, 3 spawn pillar, 4 gate tower
    std::uint8_t owner = 0;
    friend bool operator==(const Building&, const Building&) = default;
};

// A selection ring below a building.
struct Badge {
    friend bool operator==(const Badge&, const Badge&) = default;
};

}  // namespace client::battle::structures
