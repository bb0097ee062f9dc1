// Unit models: spawning and dressing a hundred copies of one placeholder
// model in one frame (goal: under 5 ms), and sampling, blending and
// skinning three hundred animated copies (goal: under 1 ms per frame); and
// five hundred bodies dressed part by part (argument 0) or as one mesh per
// material (1): their spawn with its first frame, a later frame, and how
// many renderables and bones buffers they ask of the renderer.
#include "client/art/dress.h"
#include "client/art/merge.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

#include "scene.h"
#include "units.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using engine::Entity;

struct Setup {
    engine::App app;
    engine::Handle<render::gltf::Gltf> gltf;
    Setup() {
        app.add_plugin(client::art::ArtPlugin{});
        client::art::add_dressing(app);
        auto& w = app.world();
        const std::string glb =
            art::write_glb(art::build_figure({data::model::unit::ModelClass::HeavyInfantry, "humans"}).scene);
        auto g = render::gltf::read({reinterpret_cast<const std::uint8_t*>(glb.data()), glb.size()}, {});
        gltf = w.resource_mut<client::art::GltfStore>()->add(std::move(*g));
        client::art::Art art;
        art.models["m"].faction = "humans";
        art.models["m"].gltf = gltf;
        art.textures[{"humans", "red"}] =
            w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::solid(200, 40, 40, 255));
        w.insert_resource(std::move(art));
        app.update();
    }
    // A body's outfit with the armour's finish.
    struct Dress {
        client::art::Outfit outfit;
        std::uint8_t finish = 0;
    };
    std::vector<Entity> bodies(int n, bool merged = false, std::vector<Dress> dresses = {{{3, 2}, 0}}) {
        auto& w = app.world();
        std::vector<Entity> out;
        for (int i = 0; i < n; ++i) {
            const Dress& d = dresses[std::size_t(i) % dresses.size()];
            Entity owner = w.spawn(client::art::Dressed{"m", "red", d.finish}, d.outfit,
                                   engine::Transform::from_translation({float(i % 20), 0, float(i / 20)}));
            if (merged) w.insert(owner, client::art::MergeParts{});
            Entity root = w.spawn(render::gltf::SceneRoot{{gltf, 0}}, engine::Transform{});
            w.set_parent(root, owner);
            out.push_back(owner);
        }
        return out;
    }
};

void BM_SpawnAndDressHundred(benchmark::State& state) {
    Setup s;
    auto& w = s.app.world();
    for (auto _ : state) {
        auto bodies = s.bodies(100);
        render::gltf::spawn_scenes(w);
        state.PauseTiming();
        for (Entity b : bodies) w.despawn(b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnAndDressHundred)->Unit(benchmark::kMillisecond);

void BM_AnimateThreeHundred(benchmark::State& state) {
    Setup s;
    auto& w = s.app.world();
    auto bodies = s.bodies(300);
    render::gltf::spawn_scenes(w);
    const auto& art = w.resource<client::art::Art>();
    // Every body cross-fading from idle to walk, so two clips are blended.
    for (Entity b : bodies) {
        auto a = *w.get<client::art::Animated>(b);
        client::art::switch_to(art, "m", a, client::art::Clip::Walk, w);
        w.insert(b, a);
    }
    std::uint64_t last = 0;
    for (auto _ : state) {
        // A new tick each frame, as the app gives: the propagation and the
        // skins see only changes newer than their last run.
        w.advance_tick();
        engine::animation::animate(w, 0.001f);
        engine::propagate_transforms(w, last);
        render::gltf::update_skins(w);
    }
}
BENCHMARK(BM_AnimateThreeHundred)->Unit(benchmark::kMillisecond);

// A gear maker as the battle's: one material per finish.
void add_gear_maker(engine::World& w) {
    auto made = std::make_shared<std::map<client::art::GearKey, engine::Handle<render::StandardMaterial>>>();
    w.insert_resource(client::art::GearFit{[made](engine::World& w, Entity node, const client::art::GearKey& key,
                                                  const engine::Handle<render::StandardMaterial>& team) {
        auto it = made->find(key);
        if (it == made->end()) {
            auto materials = w.resource_mut<engine::Assets<render::StandardMaterial>>();
            it = made->emplace(key, materials->add(*materials->get(team))).first;
        }
        w.insert(node, render::MeshMaterial<render::StandardMaterial>{it->second});
    }});
}

// The seats' tiers of a long match: a few outfits side by side.
const std::vector<Setup::Dress> match_dresses{{{0, 0}, 0}, {{1, 1}, 2}, {{3, 2}, 3}, {{3, 5}, 3}};

// What the bodies ask of the renderer: the mesh entities that show (each a
// renderable) and those of them skinned (each with a bones buffer).
void count_renderables(engine::World& w, benchmark::State& state, std::size_t bodies) {
    std::size_t shown = 0, skinned = 0, entities = 0;
    for (auto [e, mesh] : w.query<Entity, const render::Mesh3d>()) {
        ++entities;
        bool hidden = false;
        for (Entity at = e; !at.is_null() && !hidden; at = w.parent(at))
            if (const auto* v = w.get<engine::Visibility>(at)) hidden = *v == engine::Visibility::hidden;
        if (hidden) continue;
        ++shown;
        skinned += w.contains<render::gltf::SkinnedMesh>(e) ? 1 : 0;
    }
    state.counters["renderables"] = double(shown);
    state.counters["bones_buffers"] = double(skinned);
    state.counters["mesh_entities"] = double(entities);
    state.counters["renderables_per_body"] = double(shown) / double(bodies);
}

void BM_SpawnFiveHundredAndAFrame(benchmark::State& state) {
    Setup s;
    auto& w = s.app.world();
    add_gear_maker(w);
    const bool merged = state.range(0) != 0;
    std::uint64_t last = 0;
    for (auto _ : state) {
        w.advance_tick();
        auto bodies = s.bodies(500, merged, match_dresses);
        render::gltf::spawn_scenes(w);
        engine::animation::animate(w, 0.016f);
        engine::propagate_transforms(w, last);
        render::gltf::update_skins(w);
        state.PauseTiming();
        count_renderables(w, state, bodies.size());
        for (Entity b : bodies) w.despawn(b);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnFiveHundredAndAFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameOfFiveHundred(benchmark::State& state) {
    Setup s;
    auto& w = s.app.world();
    add_gear_maker(w);
    auto bodies = s.bodies(500, state.range(0) != 0, match_dresses);
    render::gltf::spawn_scenes(w);
    std::uint64_t last = 0;
    for (auto _ : state) {
        w.advance_tick();
        engine::animation::animate(w, 0.016f);
        engine::propagate_transforms(w, last);
        render::gltf::update_skins(w);
    }
    count_renderables(w, state, bodies.size());
}
BENCHMARK(BM_FrameOfFiveHundred)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
