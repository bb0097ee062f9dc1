// One art-library prop the battlefield's dressing places: what the forest,
// the edge trees and the town walls return. Match coordinates; the
// dressing turns it into the local view when it spawns it.
#pragma once

#include <string>

#include "sim/vec2.h"

namespace client::battle::dressing {

struct Placement {
    std::string name;      // the art library's prop name
    bool fit = false;      // stretch the prop along its local x to `length`
    float length = 0;      // metres, when `fit` is set
    sim::Vec2 at;          // match coordinates
    float angle = 0;       // about the vertical, radians, in match coordinates
    float scale = 1;       // uniform, when `fit` is clear
    float height = 0;      // y of the placed prop
    bool shadows = true;   // the prop casts shadows
    friend bool operator==(const Placement&, const Placement&) = default;
};

}  // namespace client::battle::dressing
