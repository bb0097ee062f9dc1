// Unit models: spawning and dressing a hundred copies of one placeholder
// model in one frame (goal: under 5 ms), and sampling, blending and
// skinning three hundred animated copies (goal: under 1 ms per frame).
#include "client/art/dress.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

#include "scene.h"
#include "units.h"

#include <benchmark/benchmark.h>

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
    std::vector<Entity> bodies(int n) {
        auto& w = app.world();
        std::vector<Entity> out;
        for (int i = 0; i < n; ++i) {
            Entity owner = w.spawn(client::art::Dressed{"m", "red", 0}, client::art::Outfit{3, 2},
                                   engine::Transform::from_translation({float(i % 20), 0, float(i / 20)}));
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

}  // namespace
