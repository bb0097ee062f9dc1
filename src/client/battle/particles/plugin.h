// The battle's particles: the particle system itself, the burst requests,
// the tracker, the kit at start-up, the pools on entering a match and the
// burst systems while in it (their group grows with the systems that turn
// match events, hits, footsteps and burning into bursts).
#pragma once

#include "engine/engine.h"

namespace client::battle::particles {

struct ParticlesPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::particles
