// The particle system: the store of effects, the emitter components, the
// step (PostUpdate, after the transforms are propagated, on the engine's
// frame time) and, where the renderer exists, the drawing in the render
// sync. Adding it again changes nothing; the render plugin adds it.
//
//   app.add_plugin(render::particles::ParticlePlugin{});
//   auto effect = app.world().resource_mut<engine::Assets<Effect>>()->add(make_effect());
//   w.spawn(Transform::from_translation(at), Emitter{effect}, EffectImages{{dot}});
#pragma once

#include "engine/engine.h"
#include "render/particles/components.h"
#include "render/particles/effect.h"

#include <cstdint>

namespace render::particles {

struct ParticlePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// What the particle drawing did, counted since the app started (tests and
// benchmarks read it).
struct ParticleStats {
    std::uint64_t uploads = 0;       // vertex buffers refilled
    std::uint64_t buffers_made = 0;  // vertex buffers made (growth)
    std::uint32_t drawers = 0;       // renderables: one per (effect, image, layers)
    std::uint32_t drawn = 0;         // particles in the last frame's uploads
};

// Steps every emitter (inserting SpawnerState and Pool where missing).
void step_particles(engine::World& w);
// Mirrors the live particles into the renderer.
void sync_particles(engine::World& w);

}  // namespace render::particles
