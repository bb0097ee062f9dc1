// A missile that has landed: the flight hands its entity over with where it
// landed, what it was shot at and its shot kind. What happens next (arrows
// stuck in the ground or in a body, or the entity gone) belongs to the
// landing code.
#pragma once

#include "data/model/shot_kind.h"
#include "engine/transform.h"
#include "sim/state/kinds.h"

namespace client::battle::quiver {

struct Landed {
    engine::Transform at;  // world, also the entity's transform
    sim::state::Target target;
    data::model::world::ShotKind shot = data::model::world::ShotKind::Arrow;
    bool settled = false;  // cleared when the flight inserts it
};

}  // namespace client::battle::quiver
