// The offscreen stages the hero cards draw their live heroes on: for each
// card's picture entity, the entities of its stage (model root, camera,
// key light and, with a path, the rim light) and the slot it stands in.
// Stages stand 40 m apart along x, 3400 m behind the battlefield; a slot
// is held while its stage lives, so no two stages ever share a place.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/entity.h"

namespace client::screens::cards {

struct Stage {
    std::vector<engine::Entity> entities;
    std::uint32_t slot = 0;
    friend bool operator==(const Stage&, const Stage&) = default;
};

struct Stages {
    std::map<engine::Entity, Stage> stages;
    friend bool operator==(const Stages&, const Stages&) = default;

    // The lowest slot no living stage holds.
    std::uint32_t free_slot() const {
        std::set<std::uint32_t> held;
        for (const auto& [card, stage] : stages) held.insert(stage.slot);
        std::uint32_t slot = 0;
        while (held.count(slot)) ++slot;
        return slot;
    }
};

inline constexpr float stage_spacing_m = 40;
inline constexpr float stage_depth_m = -3400;

}  // namespace client::screens::cards
