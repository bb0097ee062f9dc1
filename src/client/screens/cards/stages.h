// The offscreen stages the hero cards draw their live heroes on; empty
// until hero cards exist.
#pragma once

#include <vector>

#include "engine/entity.h"

namespace client::screens::cards {

struct Stages {
    std::vector<engine::Entity> stages;
    friend bool operator==(const Stages&, const Stages&) = default;
};

}  // namespace client::screens::cards
