/*
 * Gives emitters their runtime state, steps them, and registers the systems that do so. Building
 * sets up the effect store and the step once, and adds the drawing the first time it finds
 * SyncStats in the world. The step fills in missing pools before it walks the emitters, and the
 * drawing is ordered after it, so it sees the particles of the same frame.
 */
#include "render/particles/plugin.h"

#include "render/components.h"
#include "render/material.h"
#include "render/sync.h"

#include <algorithm>
#include <vector>

namespace render::particles {

namespace {

// Whether the drawing was registered; the plugin may be added before and
// after the renderer.
struct Registered {
    bool drawing = false;
};

// Runs the emitter's seed, mixed with the entity's index and generation, through the splitmix64
// steps: two emitters with the same seed still differ, while the same seed on the same entity
// repeats.
std::uint64_t seed_of(const Emitter& em, engine::Entity e) {
    std::uint64_t z = em.seed ^ (std::uint64_t(e.index) << 32 | e.generation);
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

void step_particles(engine::World& w) {
    using engine::Entity;
    using engine::Opt;
    const auto* effects = w.get_resource<engine::Assets<Effect>>();
    const auto* time = w.get_resource<engine::Time>();
    if (!effects || !time) return;
    // A stall steps as max_step_s (see components.h).
    const float dt = std::min(static_cast<float>(time->delta_secs()), max_step_s);

    // Collected first, inserted afterwards: adding a Pool inside the query would change the very
    // set of entities being walked.
    std::vector<std::pair<Entity, std::uint64_t>> fresh;
    for (auto [e, em] : w.query<Entity, const Emitter>().without<Pool>()) fresh.emplace_back(e, seed_of(em, e));
    for (auto [e, seed] : fresh) {
        w.insert(e, Pool(seed));
        // A SpawnerState put there beforehand is kept, so a spawner switched off before its first
        // step stays off.
        if (!w.contains<SpawnerState>(e)) w.insert(e, SpawnerState{});
    }
    static const engine::GlobalTransform origin{};
    for (auto [em, at, props, spawner, pool] :
         w.query<const Emitter, Opt<const engine::GlobalTransform>, Opt<const EffectProperties>, SpawnerState, Pool>()) {
        const Effect* effect = effects->get(em.effect.id());
        // An emitter whose effect is not in the store stands still: its particles neither age nor
        // spawn.
        if (!effect) continue;
        step(*effect, at ? *at : origin, props, spawner.get(), pool.get(), dt);
    }
}

void ParticlePlugin::build(engine::App& app) {
    auto& w = app.world();
    // The render plugin makes SyncStats before it adds this plugin, so its presence tells that
    // there is something to draw with.
    const bool renderer = w.has<SyncStats>();
    if (!w.has<Registered>()) {
        w.insert_resource(Registered{});
        engine::init_asset<Effect>(app);
        w.init_resource<ParticleStats>();
        app.add_systems(engine::PostUpdate,
                        ENGINE_SYSTEM(step_particles).after(ENGINE_SYSTEM(engine::propagate_transforms_system)));
    }
    if (renderer && !w.resource<Registered>().drawing) {
        w.resource_mut<Registered>()->drawing = true;
        app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(sync_particles)
                                                .after(ENGINE_SYSTEM(step_particles))
                                                .after(engine::set_label<MaterialSync>())
                                                .in_set<RenderSync>());
    }
}

}  // namespace render::particles
