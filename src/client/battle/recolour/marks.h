#pragma once

// The marks that ask for team dye. Whoever places a seat's model or prop
// puts one of them on it; the dye systems turn the marked meshes' materials
// into the dyed look.

#include "render/color.h"

namespace client::battle::recolour {

// On the root of a model scene or prop: every mesh below it is dyed.
struct Dyed {
    render::Color colour;
    friend bool operator==(const Dyed&, const Dyed&) = default;
};

// On one mesh entity: that mesh is dyed once its material has loaded, then
// the mark is removed.
struct DyePart {
    render::Color colour;
    friend bool operator==(const DyePart&, const DyePart&) = default;
};

// The dyed meshes of this entity wave as banner cloth.
struct Cloth {
    friend bool operator==(const Cloth&, const Cloth&) = default;
};

}  // namespace client::battle::recolour
