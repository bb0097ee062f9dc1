// The asset-pack prop effects per frame. Light: `light` over 300 KitEffect
// entities that are all lit already (goal: under 20 us a frame; the unlit
// query finds none). Battlefield: a battlefield's prop effects, 60 fires
// and torches, 40 life spots and 20 mists, hung by `light` and then stepped
// and written as vertex data on one core, with the live particles counted.
// Moss and wind add no per-frame CPU work (their work is in the shaders).
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "client/kit/effects/catalogue.h"
#include "client/kit/plugin.h"
#include "render/particles/components.h"
#include "render/particles/vertex.h"

namespace {

namespace fx = client::kit::effects;
namespace rp = render::particles;
using fx::KitEffect;

struct Clock {
    std::shared_ptr<std::chrono::nanoseconds> now = std::make_shared<std::chrono::nanoseconds>(0);
    void attach(engine::App& app) {
        auto n = now;
        app.world().resource_mut<engine::Time>()->set_source([n] { return *n; });
    }
    void tick() { *now += std::chrono::nanoseconds(16'666'667); }
};

// The kit's app without art, its catalogue built.
std::unique_ptr<engine::App> kit_app() {
    auto app = std::make_unique<engine::App>();
    app->add_plugin(client::kit::KitPlugin{});
    app->update();
    return app;
}

void run_light(engine::World& w) {
    engine::CommandQueue queue;
    {
        engine::Commands commands(w, queue);
        fx::light(commands, engine::OptRes<fx::Effects>(w.get_resource<fx::Effects>(), 0, 0, 0),
                  engine::Query<engine::Entity, const KitEffect, engine::Opt<const render::RenderLayers>,
                                engine::Without<fx::Lit>>(w, 0, w.tick()));
    }
    queue.apply(w);
}

void KitEffectsLightThreeHundredLit(benchmark::State& state) {
    auto app = kit_app();
    auto& w = app->world();
    for (int i = 0; i < 300; ++i)
        w.spawn(fx::named_kinds[std::size_t(i) % std::size(fx::named_kinds)],
                engine::Transform::from_translation({float(i % 20) * 5, 0, float(i / 20) * 5}));
    run_light(w);
    for (auto _ : state) run_light(w);
    std::size_t lit = 0;
    for (auto [e] : w.query<engine::Entity, engine::With<fx::Lit>>()) lit += w.alive(e);
    state.counters["lit"] = double(lit);
}
BENCHMARK(KitEffectsLightThreeHundredLit)->Unit(benchmark::kMicrosecond);

void KitEffectsBattlefield(benchmark::State& state) {
    auto app = kit_app();
    Clock clock;
    clock.attach(*app);
    auto& w = app->world();
    int n = 0;
    auto place = [&](KitEffect kind) {
        w.spawn(kind, engine::Transform::from_translation({float(n % 12) * 9, 0, float(n / 12) * 9}));
        ++n;
    };
    for (int i = 0; i < 60; ++i) place(i % 2 ? KitEffect::Torch : KitEffect::Campfire);
    for (int i = 0; i < 40; ++i) place(fx::life(client::kit::life::all_kinds[std::size_t(i) % 6]));
    for (int i = 0; i < 20; ++i) place(KitEffect::Mist);
    // Hung, then filled for 30 s of frames.
    for (int f = 0; f < 1800; ++f) clock.tick(), app->update();

    std::vector<rp::Vertex> out;
    std::size_t live = 0;
    const auto& effects = w.resource<engine::Assets<rp::Effect>>();
    for (auto _ : state) {
        clock.tick();
        app->update();
        live = 0;
        for (auto [em, pool] : w.query<const rp::Emitter, const rp::Pool>()) {
            const auto& ps = pool.particles();
            live += ps.size();
            if (out.size() < ps.size() * rp::vertices_per_particle) out.resize(ps.size() * rp::vertices_per_particle);
            if (const rp::Effect* e = effects.get(em.effect.id())) rp::write_vertices(*e, std::span(ps), out.data());
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["particles"] = double(live);
}
BENCHMARK(KitEffectsBattlefield)->Unit(benchmark::kMillisecond);

}  // namespace
