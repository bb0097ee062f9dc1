#pragma once

// The mark on a child piece of a building that stands for another
// structure (a gate's flanking towers): the breaking of structures cuts
// such a piece for that structure's damage alone, and the walk over a
// building's pieces stops there.

#include <cstdint>
#include <optional>

namespace client::battle::dissect {

struct Bastion {
    std::optional<std::uint32_t> structure;  // none: never carved
    std::uint64_t stage = 0;                 // that structure's damage stage
    friend bool operator==(const Bastion&, const Bastion&) = default;
};

}  // namespace client::battle::dissect
