#pragma once

// The two steps that follow Kit::request every frame, in every application
// state: loaded models become part lists, and placed props whose model is
// ready get their part children. KitPlugin chains request, unpack and dress
// in that order, so a prop placed this frame can be dressed this frame when
// its model is already prepared.

#include "engine/world.h"

namespace client::kit {

// Turns every loaded model of the kit that has no prepared entry yet into
// parts (Kit::prepared).
void unpack(engine::World& world);

// Gives every prop (KitProp without Dressed) whose model is prepared its
// part children and marks it Dressed.
void dress(engine::World& world);

}  // namespace client::kit
