// The spells of hero and unit powers: the layer effects and images at
// start-up, the emitter pools on entering a match, and the cast, release
// and flash systems while in it. The queue lives for the whole run.
#pragma once

#include "engine/engine.h"

namespace client::battle::spells {

struct SpellsPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::spells
