#pragma once

// The marks of weathering, data only: the building parts put a wear level
// on a building or a gate side, and every mesh that appears below it is
// given the weathered look of that level; a mesh marked Unworn never is.

#include <cstddef>

namespace client::battle::wear {

// The wear level of the entity's subtree: 0 none, 1 light, 2 and above heavy.
struct Wear {
    std::size_t level = 0;
    friend bool operator==(const Wear&, const Wear&) = default;
};

// This mesh keeps its own material whatever lies above it.
struct Unworn {
    friend bool operator==(const Unworn&, const Unworn&) = default;
};

}  // namespace client::battle::wear
