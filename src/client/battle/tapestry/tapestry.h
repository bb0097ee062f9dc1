#pragma once

// A cloth hanging from a rod on a tower's round wall. The entity's transform
// places the tapestry's origin on the axis of the curved cloth, which hangs
// in front of it on the +z side.

#include "render/color.h"

namespace client::battle::tapestry {

struct Tapestry {
    render::Color colour;  // the cloth's base colour
    float radius = 1;      // of the cylinder the cloth is curved on, metres
    float top = 0;         // the top edge's height above the origin
    float drop = 1;        // the cloth's length below its top edge at the middle
    friend bool operator==(const Tapestry&, const Tapestry&) = default;
};

}  // namespace client::battle::tapestry
