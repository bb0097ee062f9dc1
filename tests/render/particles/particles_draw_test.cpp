// The particle plugin in an app on Filament's NOOP backend: the step on the
// engine's frame time, and the grouping into renderables.
#include "render/particles/plugin.h"
#include "render/render_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace render::particles;
using engine::Assets;
using engine::Transform;

// Replaces the engine's time source with a counter that moves only when frame is called, so a
// test's steps do not depend on how fast it runs.
struct Clock {
    std::shared_ptr<std::chrono::nanoseconds> now = std::make_shared<std::chrono::nanoseconds>(0);
    void attach(engine::App& app) {
        // The source captures the shared pointer and not this. In Fixture the clock is declared
        // after the app and so is destroyed first, while the app still holds the source.
        auto n = now;
        app.world().resource_mut<engine::Time>()->set_source([n] { return *n; });
    }
    // Time moves before the update, so that update sees the whole step. A step of 0 runs a frame
    // in which no time passes.
    void frame(engine::App& app, double s = 1.0 / 60) {
        *now += std::chrono::nanoseconds(static_cast<long long>(s * 1e9));
        app.update();
    }
};

// Each particle lives exactly 5 s, which lets the tests work out when a pool is empty.
Effect sparks(Spawner s) {
    Effect e;
    e.spawner = s;
    e.slots = {"dot"};
    e.birth = {birth::in_ball(0.5f), birth::lifetime(5, 5), birth::size(0.2f)};
    return e;
}

struct Fixture {
    std::unique_ptr<engine::App> app = render_test::noop_app();
    Clock clock;
    // The clock goes in before the first update, which therefore runs at time 0.
    Fixture() {
        clock.attach(*app);
        app->update();
    }
    engine::World& w() { return app->world(); }
    const ParticleStats& stats() { return w().resource<ParticleStats>(); }
    engine::Handle<render::Image> dot() {
        return render_test::add_asset(*app, render::Image::solid(255, 255, 255, 255, render::Encoding::linear));
    }
};

TEST(ParticleDrawing, EmittersDrawOnlyOnceTheirSlotImageIsThere) {
    Fixture f;
    auto effect = render_test::add_asset(*f.app, sparks(Spawner::steady(60)));
    auto loading = f.dot();
    const engine::AssetId never = loading.id();
    // A handle whose image is gone from the store: as a load that failed.
    f.w().resource_mut<Assets<render::Image>>()->remove(never);
    const auto none = f.w().spawn(Transform{}, Emitter{effect});
    const auto failed = f.w().spawn(Transform{}, Emitter{effect}, EffectImages{{loading.weak()}});
    // Ten frames at 60 a second owe about ten particles, well above the five asked for below.
    for (int i = 0; i < 10; ++i) f.clock.frame(*f.app);
    EXPECT_GT(f.w().get<Pool>(none)->size(), 5u);  // it steps all the same
    EXPECT_EQ(f.stats().drawn, 0u);
    EXPECT_EQ(f.stats().drawers, 0u);

    // Only this emitter gets an image, so the drawn count must equal its pool alone; the other one
    // goes on stepping undrawn.
    f.w().insert(failed, EffectImages{{f.dot()}});
    f.clock.frame(*f.app);
    EXPECT_EQ(f.stats().drawn, f.w().get<Pool>(failed)->size());
    EXPECT_EQ(f.stats().drawers, 1u);
}

TEST(ParticleDrawing, OneRenderablePerEffectImageAndLayersWhoseBuffersOnlyGrow) {
    Fixture f;
    auto burst = render_test::add_asset(*f.app, sparks(Spawner::burst(40)));
    auto dot = f.dot();
    std::vector<engine::Entity> pool;
    for (int i = 0; i < 4; ++i)
        pool.push_back(f.w().spawn(Transform::from_translation({float(i), 0, 0}), Emitter{burst}, EffectImages{{dot}}));
    const auto apart = f.w().spawn(Transform{}, Emitter{burst}, EffectImages{{dot}}, render::RenderLayers{2});
    f.clock.frame(*f.app);
    EXPECT_EQ(f.stats().drawn, 0u);  // nothing fired yet

    for (auto e : pool) f.w().get_mut<SpawnerState>(e)->restart();
    f.w().get_mut<SpawnerState>(apart)->restart();
    f.clock.frame(*f.app);
    // Five bursts of 40 make 200. The four on the same layers share one drawer, and the one on
    // layer 2 needs its own.
    EXPECT_EQ(f.stats().drawn, 200u);
    EXPECT_EQ(f.stats().drawers, 2u);
    const auto made = f.stats().buffers_made;

    // Firing the same emitters again and again, the old particles ending
    // between the rounds, makes nothing new.
    for (int round = 0; round < 5; ++round) {
        f.w().get_mut<SpawnerState>(pool[round % 4])->restart();
        // Even with a step held to 0.1 s, 60 frames make 6 s, longer than the 5 s life, so each
        // round starts with the earlier particles gone.
        for (int i = 0; i < 60; ++i) f.clock.frame(*f.app, 1.0);
    }
    f.w().get_mut<SpawnerState>(pool[1])->restart();
    f.clock.frame(*f.app);
    EXPECT_EQ(f.stats().buffers_made, made);
    EXPECT_EQ(f.stats().drawers, 2u);

    // Despawning an emitter ends its particles.
    const std::size_t before = f.stats().drawn, own = f.w().get<Pool>(pool[1])->size();
    ASSERT_GT(own, 0u);
    f.w().despawn(pool[1]);
    // With no time passing, nothing is born or ages out, so the drop is exactly the despawned
    // emitter's share.
    f.clock.frame(*f.app, 0.0);
    EXPECT_EQ(f.stats().drawn, before - own);
}

TEST(ParticleDrawing, TheSameFramesGiveTheSameParticles) {
    auto run = [] {
        Fixture f;
        auto effect = render_test::add_asset(*f.app, sparks(Spawner::steady(90)));
        const auto e = f.w().spawn(Transform{}, Emitter{effect, 7});
        for (int i = 0; i < 20; ++i) f.clock.frame(*f.app);
        // The lambda returns by value, so the particles are copied out before the fixture and its
        // app are destroyed.
        return f.w().get<Pool>(e)->particles();
    };
    const auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

}  // namespace
