// The small life of the battlefield: frogs, ripples, dragonflies,
// butterflies, leaves and birds, each an emitter at a spot. No spots are
// chosen yet.
#pragma once

#include <vector>

#include "client/battle/land/land.h"
#include "client/kit/effects/effects.h"
#include "engine/transform.h"

namespace client::battle::life {

struct Spot {
    kit::effects::KitEffect kind = kit::effects::KitEffect::Frogs;
    engine::Vec3 at;  // view coordinates
    bool operator==(const Spot&) const = default;
};

// The emitters over the land; `centre` is the map centre in view coordinates.
std::vector<Spot> spots(const land::Land& land, const land::Sampler& sampler, engine::Vec3 centre);

}  // namespace client::battle::life
