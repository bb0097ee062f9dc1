// The look's start-up work and its steady frame: the eight slots' curve
// images with the generated cubes of a look's environment light; a sky
// strip of 512 x 3072 made a cube; and, once the skies are prepared, one
// frame of the sky preparation, the sky attachment and the island
// follower (goals: under 5 ms, under 5 ms, under 10 us); the dressing
// of a battle camera, four offscreen cameras and the sun: a frame with
// nothing changed (under 20 us) and a preset switch (under 2 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "client/battle/camera/camera.h"
#include "client/kit/environment/environment.h"
#include "client/look/look.h"
#include "client/look/sky.h"
#include "client/render/dress.h"
#include "client/render/island.h"
#include "client/render/preset.h"

namespace {

namespace render_look = client::render;

void CurvesAndCubes(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::uint64_t p = 0; p < 8; ++p) {
            const render_look::RenderLook look{p < 7 ? p : 1, render::Quality::medium, p == 7};
            bytes += render_look::current(look, {}).curves.image().levels[0].size();
        }
        const auto& sky = *render_look::preset_row(1).sky;
        bytes += client::kit::environment::cube(sky.diffuse, 16, 1, 0.4f).levels[0].size();
        bytes += client::kit::environment::cube(sky.specular, 64, 7, 0.0f).levels[0].size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(CurvesAndCubes)->Unit(benchmark::kMillisecond);

void StripToCube(benchmark::State& state) {
    render::Image strip;
    strip.width = 512;
    strip.height = 3072;
    strip.sampler.mipmaps = false;
    strip.levels = {std::vector<std::uint8_t>(512u * 3072 * 4, 90)};
    for (auto _ : state) {
        state.PauseTiming();
        render::Image img = strip;
        state.ResumeTiming();
        benchmark::DoNotOptimize(render::strip_to_cube(img));
    }
}
BENCHMARK(StripToCube)->Unit(benchmark::kMillisecond);

// A frame of the three systems once both skies are prepared.
void PreparedSkyFrame(benchmark::State& state) {
    engine::App app;
    app.add_plugin(engine::AssetPlugin{std::filesystem::temp_directory_path(), 1});
    engine::init_asset<render::Image>(app);
    auto& w = app.world();
    auto& images = w.resource_mut<engine::Assets<render::Image>>().get();
    client::look::Look look;
    look.sky = images.add(render::Image::solid(1, 2, 3, 255));
    look.olympus = images.add(render::Image::solid(3, 2, 1, 255));
    look.sky_ready = look.olympus_ready = true;
    w.insert_resource(std::move(look));
    w.insert_resource(render_look::RenderLook{});
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(client::look::prepare_sky), ENGINE_SYSTEM(client::look::attach_sky),
                                                  ENGINE_SYSTEM(render_look::follow_island)));
    for (int i = 0; i < 4; ++i) w.spawn(client::battle::camera::RtsCamera{});
    for (int i = 0; i < 3; ++i) app.update();
    for (auto _ : state) app.update();
}
BENCHMARK(PreparedSkyFrame)->Unit(benchmark::kMicrosecond);

// The dressing's app: the battle camera, four offscreen cameras, the sun.
engine::App& dressing_app(engine::App& app) {
    engine::init_asset<render::Image>(app);
    app.add_plugin(render_look::DressPlugin{});
    auto& w = app.world();
    w.spawn(render::Camera3d{}, client::battle::camera::RtsCamera{});
    for (int i = 0; i < 4; ++i) {
        render::Camera3d c;
        c.target = render::ImageTarget{w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::target(64, 64)), 1};
        w.spawn(c);
    }
    w.spawn(render::DirectionalLight{}, render_look::SunLight{});
    for (int i = 0; i < 3; ++i) app.update();
    return app;
}

void DressingFrameUnchanged(benchmark::State& state) {
    engine::App app;
    dressing_app(app);
    for (auto _ : state) app.update();
}
BENCHMARK(DressingFrameUnchanged)->Unit(benchmark::kMicrosecond);

void DressingPresetSwitch(benchmark::State& state) {
    engine::App app;
    dressing_app(app);
    std::uint64_t p = 0;
    for (auto _ : state) {
        app.world().resource_mut<render_look::RenderLook>()->preset = (p++ % 3);
        app.update();
    }
}
BENCHMARK(DressingPresetSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
