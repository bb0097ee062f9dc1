// Dressing a battlefield's worth of asset-pack props in one frame, as a
// battle does while it loads: 500 placed props of 20 prepared models, some
// tinted, some glowing, some dyed, stones with moss and leaves with wind.
// Goal: under 10 ms, with no new material after the first prop of each
// model and colour.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "client/battle/recolour/marks.h"
#include "client/kit/chain.h"
#include "client/kit/kit.h"
#include "client/kit/moss/moss.h"
#include "client/kit/wind/wind.h"
#include "render/components.h"

namespace {

using namespace client::kit;
using engine::World;

// These sizes give 25 props to each model (500 / 20) and 3,000 placed parts in all (500 * 6).
constexpr int models = 20;
constexpr int parts_per_model = 6;
constexpr int props = 500;

// Builds a world that is ready for dress but not yet dressed: the asset stores, the prepared
// models with their materials, then the props that name those models.
std::unique_ptr<World> battlefield() {
    auto w = std::make_unique<World>();
    w->insert_resource(engine::Assets<render::Mesh>{});
    w->insert_resource(engine::Assets<render::StandardMaterial>{});
    w->insert_resource(engine::Assets<moss::MossMaterial>{});
    w->insert_resource(engine::Assets<wind::WindMaterial>{});
    auto& standard = *w->resource_mut<engine::Assets<render::StandardMaterial>>();
    auto& meshes = *w->resource_mut<engine::Assets<render::Mesh>>();
    Kit kit;
    moss::Moss mosses;
    wind::Wind winds;
    kit.fallback = standard.add({});
    const std::vector<std::string> names{"Rocks", "Stone_elements", "Tree_leaves", "Bark", "Wood", "Metal", "Cloth", "Crystal"};
    for (const auto& n : names) {
        // Each name gets a material of its own, and moss and wind are told of the same handle
        // under the same name.
        kit.materials[n] = standard.add({});
        mosses.register_material(n, kit.materials[n]);
        winds.register_material(n, kit.materials[n]);
    }
    // The looks' variants of the plain materials.
    for (const auto& n : {"Rocks", "Stone_elements"})
        mosses.cache[kit.materials[n].id()] = w->resource_mut<engine::Assets<moss::MossMaterial>>()->add({});
    // The caches are keyed by the id of the plain material, so they can be filled only after the
    // loop above has made the handles.
    winds.cache[kit.materials["Tree_leaves"].id()] = w->resource_mut<engine::Assets<wind::WindMaterial>>()->add({});

    const auto mesh = meshes.add(render::Mesh::box({0.5f, 0.5f, 0.5f}));
    for (int m = 0; m < models; ++m) {
        Prepared p;
        // The heights run from 0.5 to 2.25 in steps of 0.25 and start again at every eighth model.
        p.height = 0.5f + 0.25f * static_cast<float>(m % 8);
        for (int k = 0; k < parts_per_model; ++k) {
            Part part;
            part.transform = engine::Transform::from_translation({0, static_cast<float>(k) * 0.3f, 0});
            // Only the first part of models 0, 4, 8, 12 and 16 gets this node name.
            if (k == 0 && m % 4 == 0) part.node = "Ring";
            part.mesh = mesh;
            // The list is walked from the model's own number and wraps at 8: model 3 takes Bark,
            // Wood, Metal, Cloth, Crystal and then Rocks.
            part.material = kit.materials[names[static_cast<std::size_t>(m + k) % names.size()]];
            p.parts.push_back(part);
        }
        kit.prepared["Model" + std::to_string(m)] = std::move(p);
    }
    w->insert_resource(std::move(kit));
    w->insert_resource(std::move(mosses));
    w->insert_resource(std::move(winds));

    const render::Color colours[] = {render::Color::srgb(1, 0.9f, 0.8f), render::Color::srgb(0.6f, 0.7f, 1),
                                     render::Color::srgb(0.9f, 0.3f, 0.3f)};
    for (int i = 0; i < props; ++i) {
        // The name must match a key of kit.prepared, which the modulo ensures.
        const engine::Entity e = w->spawn(KitProp{"Model" + std::to_string(i % models)},
                                          engine::Transform::from_translation({static_cast<float>(i), 0, 0}));
        if (i % 3 == 1) w->insert(e, KitTint{colours[i % 3]});
        // The colour changes with each ten props: 7 takes the first, 17 the second, 27 the third.
        // A prop ending in 7 also meets the dye's test below, and prop 7 is tinted as well, so the
        // marks are met in combination.
        if (i % 10 == 7) w->insert(e, KitGlow{colours[(i / 10) % 3]});
        if (i % 5 == 2) w->insert(e, client::battle::recolour::Dyed{colours[2]});
        if (i % 25 == 0) w->insert(e, render::RenderLayers{2});
    }
    return w;
}

void KitDressFiveHundredProps(benchmark::State& state) {
    std::size_t materials = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Dressing changes the world, so each iteration needs a fresh one, built with the clock
        // paused.
        auto w = battlefield();
        state.ResumeTiming();
        dress(*w);
        state.PauseTiming();
        materials = w->resource<engine::Assets<render::StandardMaterial>>().size();
        // The world is freed while the clock is still paused, so its teardown is not counted.
        w.reset();
        state.ResumeTiming();
    }
    // The set-up makes 9 standard materials, the fallback and one for each of the 8 names, so
    // anything above 9 was added by dress.
    state.counters["standard_materials"] = static_cast<double>(materials);
}
BENCHMARK(KitDressFiveHundredProps)->Unit(benchmark::kMillisecond);

}  // namespace
