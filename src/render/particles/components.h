// The components of a particle emitter entity:
//
//   w.spawn(Transform::from_translation(at), particles::Emitter{effect},
//           particles::EffectImages{{dot}}, particles::EffectProperties{}, particles::SpawnerState{});
//
// `Emitter` names the effect; `EffectImages` holds one image per texture
// slot; `EffectProperties` overrides the effect's property defaults;
// `SpawnerState` is the spawner's progress (inserted when missing), which
// `restart()` starts over: a burst effect emits its burst at the next step.
// The live particles sit in `Pool`, inserted by the step; moving the
// emitter never moves them, despawning it ends them.
#pragma once

#include "engine/engine.h"
#include "render/image.h"
#include "render/particles/effect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render::particles {

struct Emitter {
    engine::Handle<Effect> effect;
    // Mixed with the entity's id into the emitter's own generator.
    std::uint64_t seed = 0;
};

// One image per texture slot of the effect, in slot order. An emitter
// whose drawn slot has no image, or an image not (yet) loaded, draws
// nothing.
struct EffectImages {
    std::vector<engine::Handle<Image>> images;
};

// Per-emitter values of the effect's properties.
struct EffectProperties {
    std::vector<Property> values;

    void set(std::string_view name, Float4 v);
    void set(std::string_view name, float v) { set(name, Float4{v, 0, 0, 0}); }
    // Null when not set here.
    const Float4* find(std::string_view name) const;
};

struct SpawnerState {
    // Off, the spawner releases nothing (a steady one carries no fraction
    // over); the particles alive live out their lives.
    bool active = true;

    // Starts the spawner over: a burst or periodic effect emits at the next
    // step, a steady one loses its carried fraction.
    void restart() { restarts_ += 1; }

    // Read and advanced by the step.
    std::uint64_t restarts_ = 0;  // asked for
    std::uint64_t served_ = 0;    // handled
    float carry_ = 0;             // fraction of a steady particle
    float timer_s_ = 0;           // periodic: time since the last burst
    bool started_ = false;        // the first step has run
};

// The live particles of one emitter, in world space. Storage grows on
// demand up to the effect's capacity.
class Pool {
public:
    explicit Pool(std::uint64_t seed) : rng_(seed) {}
    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t size() const { return particles_.size(); }

    // Internal to the step.
    std::vector<Particle>& live() { return particles_; }
    Random& rng() { return rng_; }

private:
    std::vector<Particle> particles_;
    Random rng_;
};

// The longest frame the step takes: a stall of a second steps as 0.1 s,
// so steady spawners do not release a flood of particles after it.
inline constexpr float max_step_s = 0.1f;

// Advances one emitter by dt seconds at the emitter's global transform:
// ages, moves and ends its particles, then spawns what its spawner owes.
// The step system calls it for every emitter; tests and benchmarks call it
// directly.
void step(const Effect& effect, const engine::GlobalTransform& at, const EffectProperties* properties,
          SpawnerState& spawner, Pool& pool, float dt);

// How many particles the spawner releases for a step of dt (and advances it).
std::uint32_t spawn_count(const Spawner& spawner, SpawnerState& state, float dt);

}  // namespace render::particles
