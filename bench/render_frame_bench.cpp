// One frame of an empty battle drawn by llvmpipe under a virtual display
// (scripts/bench runs it under xvfb-run): a 220 m ground plane, a sun with
// shadows, the battle camera into the stage at 1600 x 900 at medium
// quality, and the overlay view with the backdrop. The time includes the
// wait for the GPU, so it is the whole cost of a frame.
#include "client/post/post.h"
#include "client/render/dress.h"
#include "client/render/look.h"
#include "client/screens/cards/stage.h"
#include "engine/engine.h"
#include "render/quad_pass.h"
#include "render/components.h"
#include "render/draw.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/plugin.h"
#include "render/stage/stage.h"
#include "render/sync.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct Look {
    render::Quality quality = render::Quality::medium;
};

void BM_EmptyBattleFrame(benchmark::State& state) {
    auto window = render::open_window({.width = 1600, .height = 900, .present = render::PresentMode::immediate});
    if (!window) {
        state.SkipWithError(("cannot open the window: " + window.error()).c_str());
        return;
    }
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(Look{});
    app.add_plugin(render::stage::StagePlugin<Look>{});
    auto& w = app.world();
    auto plane = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::plane(220));
    render::StandardMaterial grass{render::Color::srgb(0.3f, 0.5f, 0.2f)};
    grass.perceptual_roughness = 0.9f;
    auto ground = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(grass);
    w.spawn(engine::Transform::from_translation({110, 0, 110}), render::Mesh3d{plane},
            render::MeshMaterial<render::StandardMaterial>{ground});
    w.spawn(engine::Transform{{0, 0, 0}, engine::Quat::from_axis_angle({1, 0, 0}, -0.9f), {1, 1, 1}},
            render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    // The battle camera: high over the field, looking down at an angle.
    render::Camera3d cam;
    cam.projection = render::Perspective{0.6f, 1.0f, 1000.0f};
    w.spawn(engine::Transform{{110, 90, 190}, engine::Quat::from_axis_angle({1, 0, 0}, -0.85f), {1, 1, 1}}, cam);
    for (int i = 0; i < 5; ++i) {
        app.update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    int skipped = 0;
    for (auto _ : state) {
        app.update();
        if (render::draw_frame(w) != render::FrameResult::drawn) ++skipped;
        render::finish_gpu(w);
    }
    state.counters["skipped"] = skipped;
    const auto& stage = w.resource<render::stage::Stage>();
    state.counters["stage_w"] = stage.width;
    state.counters["stage_h"] = stage.height;
}

BENCHMARK(BM_EmptyBattleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The empty battle with hero cards staged as hero select and the loading
// veil stage them: each card's own camera into its 320 x 400 image, its key
// light and a stand-in model (a sphere) at the stage's place. Against 0
// cards it gives what each card's view adds to a frame.
void BM_EmptyBattleWithCards(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto window = render::open_window({.width = 1600, .height = 900, .present = render::PresentMode::immediate});
    if (!window) {
        state.SkipWithError(("cannot open the window: " + window.error()).c_str());
        return;
    }
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(Look{});
    app.add_plugin(render::stage::StagePlugin<Look>{});
    auto& w = app.world();
    auto plane = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::plane(220));
    auto ball = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::icosphere(0.8f, 3));
    auto grey = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(
        render::StandardMaterial{render::Color::srgb(0.6f, 0.6f, 0.6f)});
    w.spawn(engine::Transform::from_translation({110, 0, 110}), render::Mesh3d{plane},
            render::MeshMaterial<render::StandardMaterial>{grey});
    w.spawn(engine::Transform{{0, 0, 0}, engine::Quat::from_axis_angle({1, 0, 0}, -0.9f), {1, 1, 1}},
            render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    render::Camera3d cam;
    cam.projection = render::Perspective{0.6f, 1.0f, 1000.0f};
    w.spawn(engine::Transform{{110, 90, 190}, engine::Quat::from_axis_angle({1, 0, 0}, -0.85f), {1, 1, 1}}, cam);

    namespace cards = client::screens::cards;
    cards::Stages stages;
    for (int i = 0; i < count; ++i) {
        cards::HeroRender look;
        look.hero = "hero";
        look.colour = "blue";
        look.target = w.resource_mut<engine::Assets<render::Image>>()->add(
            render::Image::target(cards::target_width, cards::target_height));
        const engine::Entity card = w.spawn(look);
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        cards::stage_card(commands, stages, card, look, std::string("model"), render::gltf::SceneRef{});
        queue.apply(w);
        const engine::Entity root = stages.stages.at(card).entities.front();
        const engine::Entity body = w.spawn(engine::Transform::from_translation({0, 1.2f, 0}), render::Mesh3d{ball},
                                            render::MeshMaterial<render::StandardMaterial>{grey});
        w.set_parent(body, root);
    }
    for (int i = 0; i < 5; ++i) {
        app.update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    int skipped = 0;
    for (auto _ : state) {
        app.update();
        if (render::draw_frame(w) != render::FrameResult::drawn) ++skipped;
        render::finish_gpu(w);
    }
    state.counters["skipped"] = skipped;
    state.counters["cards"] = count;
}

BENCHMARK(BM_EmptyBattleWithCards)->Arg(0)->Arg(6)->ArgName("cards")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same battle dressed with a look (preset, quality) as the client
// dresses it: the camera's post chain (occlusion, tone, soft edges, grade,
// sharpening, anti-aliasing as the look asks) between the scene and the
// stage, the sun's cascades. Beside BM_EmptyBattleFrame it gives what the
// look costs.
void BM_LookedBattleFrame(benchmark::State& state) {
    auto window = render::open_window({.width = 1600, .height = 900, .present = render::PresentMode::immediate});
    if (!window) {
        state.SkipWithError(("cannot open the window: " + window.error()).c_str());
        return;
    }
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(client::render::RenderLook{static_cast<std::size_t>(state.range(0)),
                                                   static_cast<client::render::Quality>(state.range(1)), false});
    app.add_plugin(client::render::DressPlugin{});
    app.add_plugin(render::stage::StagePlugin<client::render::RenderLook>{});
    app.add_plugin(client::post::PostPlugin{});
    auto& w = app.world();
    auto plane = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::plane(220));
    render::StandardMaterial grass{render::Color::srgb(0.3f, 0.5f, 0.2f)};
    grass.perceptual_roughness = 0.9f;
    auto ground = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(grass);
    w.spawn(engine::Transform::from_translation({110, 0, 110}), render::Mesh3d{plane},
            render::MeshMaterial<render::StandardMaterial>{ground});
    w.spawn(engine::Transform{}, render::DirectionalLight{}, client::render::SunLight{});
    render::Camera3d cam;
    cam.projection = render::Perspective{0.6f, 1.0f, 1000.0f};
    cam.ev100 = 11.4f;
    w.spawn(engine::Transform{{110, 90, 190}, engine::Quat::from_axis_angle({1, 0, 0}, -0.85f), {1, 1, 1}}, cam);
    for (int i = 0; i < 5; ++i) {
        app.update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    int skipped = 0;
    for (auto _ : state) {
        app.update();
        if (render::draw_frame(w) != render::FrameResult::drawn) ++skipped;
        render::finish_gpu(w);
    }
    state.counters["skipped"] = skipped;
    state.counters["passes"] = static_cast<double>(render::quad_pass_count(w));
}

BENCHMARK(BM_LookedBattleFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"preset", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

namespace {

// Whether the swap waits for vertical sync: an empty 640 x 360 window drawn
// as fast as frames go. Well under 16.7 ms a frame means it does not wait,
// so the runner's frame limiter must hold the refresh rate.
void BM_EmptyWindowSwap(benchmark::State& state) {
    auto window = render::open_window({.width = 640, .height = 360});
    if (!window) {
        state.SkipWithError(("cannot open the window: " + window.error()).c_str());
        return;
    }
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    auto& w = app.world();
    int drawn = 0;
    for (auto _ : state) {
        app.update();
        if (render::draw_frame(w) == render::FrameResult::drawn) ++drawn;
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    render::finish_gpu(w);
    state.counters["drawn_share"] = double(drawn) / double(state.iterations());
    state.counters["drawn_per_s"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EmptyWindowSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

#ifdef VARNHOLT_GAUGE_SHEET
#include <filesystem>

#include "gauge_sheet.h"

namespace {

// The gauge sheet of the gauge picture test (bars, medals, gems, halos
// and the crest) at 1600 x 900: the page's 640 x 360 logical pixels at
// scale 2.5, so every gauge costs its pixels as on a large screen. The
// argument switches the two moving bars' sparks on (1) or off (0).
void BM_GaugeSheetFrame(benchmark::State& state) {
    const auto art = std::filesystem::temp_directory_path() / "varnholt-bench-no-art";
    auto app = gauge_sheet::gauge_app(1600, 900, 2.5f, art);
    if (!app) {
        state.SkipWithError("cannot open the window");
        return;
    }
    auto& w = app->world();
    const auto sheet = gauge_sheet::spawn(w, 2.5f);
    gauge_sheet::set_sparks(w, sheet, state.range(0) != 0);
    for (int i = 0; i < 5; ++i) {
        app->update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    int skipped = 0;
    for (auto _ : state) {
        app->update();
        if (render::draw_frame(w) != render::FrameResult::drawn) ++skipped;
        render::finish_gpu(w);
    }
    state.counters["skipped"] = skipped;
}

BENCHMARK(BM_GaugeSheetFrame)->Arg(1)->Arg(0)->ArgName("sparks")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
#endif
