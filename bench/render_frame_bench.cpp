// One frame of an empty battle drawn by llvmpipe under a virtual display
// (scripts/bench runs it under xvfb-run): a 220 m ground plane, a sun with
// shadows, the battle camera into the stage at 1600 x 900 at medium
// quality, and the overlay view with the backdrop. The time includes the
// wait for the GPU, so it is the whole cost of a frame.
#include "client/post/chain/chain.h"
#include "client/post/edges.h"
#include "client/post/grade.h"
#include "client/post/occlusion.h"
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
#include "render/window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

struct Look {
    render::Quality quality = render::Quality::medium;
};

// The bench window, or the benchmark skipped with the reason.
std::optional<render::NativeWindow> bench_window(benchmark::State& state) {
    auto window = render::open_window({.width = 1600, .height = 900, .present = render::PresentMode::immediate});
    if (!window) {
        state.SkipWithError(("cannot open the window: " + window.error()).c_str());
        return std::nullopt;
    }
    return std::move(*window);
}

// The 220 m ground plane in one colour.
void ground(engine::World& w, render::StandardMaterial material) {
    auto plane = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::plane(220));
    auto handle = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(material);
    w.spawn(engine::Transform::from_translation({110, 0, 110}), render::Mesh3d{plane},
            render::MeshMaterial<render::StandardMaterial>{handle});
}
render::StandardMaterial grass() {
    render::StandardMaterial m{render::Color::srgb(0.3f, 0.5f, 0.2f)};
    m.perceptual_roughness = 0.9f;
    return m;
}

// The battle camera: high over the field, looking down at an angle.
engine::Entity battle_camera(engine::World& w, std::optional<float> ev100 = std::nullopt) {
    render::Camera3d cam;
    cam.projection = render::Perspective{0.6f, 1.0f, 1000.0f};
    if (ev100) cam.ev100 = *ev100;
    return w.spawn(engine::Transform{{110, 90, 190}, engine::Quat::from_axis_angle({1, 0, 0}, -0.85f), {1, 1, 1}}, cam);
}

// Frames drawn and waited for, before measuring.
void warm(engine::App& app, int frames) {
    for (int i = 0; i < frames; ++i) {
        app.update();
        render::draw_frame(app.world());
        render::finish_gpu(app.world());
    }
}

// The measured frames, each waited for on the GPU; the frames the renderer
// skipped are counted.
void measure(benchmark::State& state, engine::App& app) {
    int skipped = 0;
    for (auto _ : state) {
        app.update();
        if (render::draw_frame(app.world()) != render::FrameResult::drawn) ++skipped;
        render::finish_gpu(app.world());
    }
    state.counters["skipped"] = skipped;
}

void BM_EmptyBattleFrame(benchmark::State& state) {
    auto window = bench_window(state);
    if (!window) return;
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(Look{});
    app.add_plugin(render::stage::StagePlugin<Look>{});
    auto& w = app.world();
    ground(w, grass());
    w.spawn(engine::Transform{{0, 0, 0}, engine::Quat::from_axis_angle({1, 0, 0}, -0.9f), {1, 1, 1}},
            render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    battle_camera(w);
    warm(app, 5);
    measure(state, app);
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
    auto window = bench_window(state);
    if (!window) return;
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
    battle_camera(w);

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
    warm(app, 5);
    measure(state, app);
    state.counters["cards"] = count;
}

BENCHMARK(BM_EmptyBattleWithCards)->Arg(0)->Arg(6)->ArgName("cards")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same battle dressed with a look (preset, quality) as the client
// dresses it: the camera's post chain (occlusion, tone, soft edges, grade,
// sharpening, anti-aliasing as the look asks) between the scene and the
// stage, the sun's cascades. Beside BM_EmptyBattleFrame it gives what the
// look costs.
void BM_LookedBattleFrame(benchmark::State& state) {
    auto window = bench_window(state);
    if (!window) return;
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(client::render::RenderLook{static_cast<std::size_t>(state.range(0)),
                                                   static_cast<client::render::Quality>(state.range(1)), false});
    app.add_plugin(client::render::DressPlugin{});
    app.add_plugin(render::stage::StagePlugin<client::render::RenderLook>{});
    app.add_plugin(client::post::PostPlugin{});
    auto& w = app.world();
    ground(w, grass());
    w.spawn(engine::Transform{}, render::DirectionalLight{}, client::render::SunLight{});
    battle_camera(w, 11.4f);
    warm(app, 5);
    measure(state, app);
    state.counters["passes"] = static_cast<double>(render::quad_pass_count(w));
}

BENCHMARK(BM_LookedBattleFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"preset", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The steps of the chain at Medium one at a time: the "Painted" battle of
// BM_LookedBattleFrame with one step taken off its camera after dressing
// (0 none, 1 occlusion, 2 bloom, 3 soft edges, 4 grade, 5 sharpening,
// 6 anti-aliasing, 7 all but tone, 8 no chain at all: the scene pass
// straight into the stage). A step's cost is case 0 less its case; case 8
// is the scene pass alone.
void BM_ChainStepCost(benchmark::State& state) {
    auto window = bench_window(state);
    if (!window) return;
    engine::App app;
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.insert_resource(client::render::RenderLook{1, client::render::Quality::medium, false});
    app.add_plugin(client::render::DressPlugin{});
    app.add_plugin(render::stage::StagePlugin<client::render::RenderLook>{});
    app.add_plugin(client::post::PostPlugin{});
    auto& w = app.world();
    ground(w, grass());
    w.spawn(engine::Transform{}, render::DirectionalLight{}, client::render::SunLight{});
    const engine::Entity camera = battle_camera(w, 11.4f);
    warm(app, 3);
    const auto off = state.range(0);
    if (w.get<render::CameraEffects>(camera)) {
        render::CameraEffects fx = *w.get<render::CameraEffects>(camera);
        if (off == 1 || off == 7) {
            w.remove<client::post::occlusion::Occlusion>(camera);
            fx.ambient_occlusion.reset();
        }
        if (off == 2 || off == 7) fx.bloom.reset();
        if (off == 3 || off == 7) w.remove<client::post::edges::SoftEdges>(camera);
        if (off == 4 || off == 7) w.remove<client::post::grade::Grade>(camera);
        if (off == 5 || off == 7) fx.sharpening.reset();
        if (off == 6 || off == 7) fx.smaa.reset();
        if (off == 8) w.remove<render::CameraEffects>(camera);
        else w.insert(camera, fx);
    }
    warm(app, 4);
    measure(state, app);
    state.counters["passes"] = static_cast<double>(render::quad_pass_count(w));
    const auto* chain = w.get<client::post::chain::Chain>(camera);
    state.counters["steps"] = chain ? static_cast<double>(chain->steps.size()) : 0.0;
}

BENCHMARK(BM_ChainStepCost)->DenseRange(0, 8)->ArgName("off")->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "client/art/root.h"
#include "client/kit/materials/materials.h"
#include "client/kit/plugin.h"
#include "client/kit/terrain/files.h"
#include "client/kit/terrain/material.h"
#include "client/kit/terrain/mesh.h"

namespace {

namespace terrain = client::kit::terrain;

// The placeholder pack's terrain filling a 1600 x 900 view from above (an
// orthographic camera over its middle 178 x 100 m), one app for every
// case: the painted look's program takes the software renderer minutes to
// compile, once. The pack is VARNHOLT_ART_PACK, else build/assets.
struct TerrainView {
    std::unique_ptr<engine::App> app;
    engine::Handle<terrain::TerrainMaterial> material;
    terrain::TerrainMaterial layered;  // the layered look's values
    std::string error;
};

render::Image flat_image(std::array<std::uint8_t, 4> fill, int sx0 = 0, int sx1 = 0, std::array<std::uint8_t, 4> square = {}) {
    render::Image img;
    img.width = img.height = 64;
    img.encoding = render::Encoding::linear;
    img.sampler.wrap_u = img.sampler.wrap_v = render::Wrap::clamp;
    img.sampler.mipmaps = false;
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto& c = x >= sx0 && x < sx1 && y >= 26 && y < 38 ? square : fill;
            px.insert(px.end(), c.begin(), c.end());
        }
    img.levels = {std::move(px)};
    return img;
}

// A software renderer takes seconds for a full-screen frame of the layered
// look; VARNHOLT_TERRAIN_BENCH_VIEW=WxH (say 400x225) measures the same
// picture on fewer pixels when that is too slow. The aspect should stay 16:9
// so that the same ground fills the view.
std::pair<std::uint32_t, std::uint32_t> terrain_view_size() {
    std::uint32_t w = 1600, h = 900;
    if (const char* env = std::getenv("VARNHOLT_TERRAIN_BENCH_VIEW")) {
        unsigned a = 0, b = 0;
        if (std::sscanf(env, "%ux%u", &a, &b) == 2 && a >= 16 && b >= 9 && a <= 3840 && b <= 2160) w = a, h = b;
    }
    return {w, h};
}

TerrainView& terrain_view() {
    static TerrainView v = [] {
        TerrainView t;
        const char* env = std::getenv("VARNHOLT_ART_PACK");
        const std::filesystem::path root = env ? env : "build/assets";
        const auto dir = root / "moba" / "terrain";
        auto spec = terrain::read_spec(dir);
        auto heights = spec ? terrain::read_heights(dir, *spec) : std::nullopt;
        const auto land = terrain::read_land(dir);
        if (!heights || !land) {
            t.error = "no placeholder pack terrain at " + dir.string() + " (build art_pack)";
            return t;
        }
        const auto [width, height] = terrain_view_size();
        auto window = render::open_window({.width = width, .height = height, .present = render::PresentMode::immediate});
        if (!window) {
            t.error = "cannot open the window: " + window.error();
            return t;
        }
        t.app = std::make_unique<engine::App>();
        auto& app = *t.app;
        app.add_plugin(engine::AssetPlugin{root, 2});
        app.insert_resource(client::art::ArtRoot{root});
        app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
        app.add_plugin(client::kit::KitPlugin{});
        auto& w = app.world();
        w.spawn(engine::Transform{{0, 0, 0}, engine::Quat::from_axis_angle({1, 0, 0}, -1.0f), {1, 1, 1}},
                render::DirectionalLight{.illuminance = 80000.0f, .shadows = false});
        w.insert_resource(render::AmbientLight{});
        render::Camera3d cam;
        cam.projection = render::Orthographic{50};
        cam.ev100 = 13.0f;
        w.spawn(engine::Transform{{-110, 60, 110}, engine::Quat::from_axis_angle({1, 0, 0}, -1.5707963f), {1, 1, 1}}, cam);
        app.update();
        auto& images = *w.resource_mut<engine::Assets<render::Image>>();
        auto& server = w.resource_mut<engine::AssetServer>().get();
        // A shade image with a dark and a glowing square, an even flow.
        const auto shade = images.add(flat_image({255, 128, 0, 0}, 13, 22, {0, 128, 0, 255}));
        const auto flow = images.add(flat_image({255, 128, 128, 255}));
        const auto none = images.add(flat_image({0, 0, 0, 0}));
        const auto control = client::kit::materials::control(server, "moba/terrain/splat.png");
        auto m = terrain::layered(*spec, land, {control, none, shade, flow}, terrain::stone_maps(root, *land, server),
                                  {-220, 0, 220}, server);
        if (!m) {
            t.error = "no layered material for the pack's terrain";
            return t;
        }
        t.layered = *m;
        t.material = w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->add(std::move(*m));
        auto mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(terrain::mesh(*heights));
        // The images load before the terrain is in the scene: on a software
        // renderer every frame of the full look drawn while waiting would cost
        // as much as a measured one.
        for (int i = 0; i < 400 && w.resource<engine::AssetServer>().counts().loading > 0; ++i) {
            app.update();
            render::draw_frame(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        w.spawn(engine::Transform{}, render::Mesh3d{mesh}, render::MeshMaterial<terrain::TerrainMaterial>{t.material});
        return t;
    }();
    return v;
}

// Case 0: the neutral values (the plain mix); 1: the layered look's
// values; 2 to 8: those with one step switched off through its settings
// (2 strokes, 3 grass fringes, 4 paving, 5 the height blend, 6 the baked
// shade, 7 the glow, 8 the variety swap).
void BM_TerrainFrame(benchmark::State& state) {
    TerrainView& v = terrain_view();
    if (!v.app) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    auto& w = v.app->world();
    terrain::TerrainMaterial m = v.layered;
    terrain::TerrainSettings& s = m.extension.settings;
    switch (state.range(0)) {
        case 0: {
            const terrain::TerrainSettings neutral;
            const auto tiles = s.tiles, tiles_b = s.tiles_b, area = s.area;
            const float sharp = s.sharpness, normal = s.normal_strength;
            s = neutral;
            s.tiles = tiles, s.tiles_b = tiles_b, s.area = area, s.sharpness = sharp, s.normal_strength = normal;
            break;
        }
        case 2: s.strokes = {}; break;
        case 3: s.fringe = terrain::TerrainSettings{}.fringe; break;
        case 4: s.paving = {}; break;
        case 5: s.blend_depth = 0; break;
        case 6: s.shading = 0; break;
        case 7: s.glow = {}; break;
        case 8: s.variety = 0; break;
        default: break;
    }
    *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->get_mut(v.material) = m;
    // The first frames compile the program the settings choose; on a
    // software renderer that compile can outweigh many frames, so it is
    // reported apart.
    const auto warm_start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        v.app->update();
        render::draw_frame(w);
        render::finish_gpu(w);
    }
    const std::chrono::duration<double> warm = std::chrono::steady_clock::now() - warm_start;
    int skipped = 0;
    for (auto _ : state) {
        v.app->update();
        if (render::draw_frame(w) != render::FrameResult::drawn) ++skipped;
        render::finish_gpu(w);
    }
    state.counters["skipped"] = skipped;
    state.counters["plain"] = terrain::plain(s) ? 1 : 0;
    state.counters["warm_up_s"] = warm.count();
    // The window as opened: the renderer takes no view below 640 x 360.
    if (const render::Window* win = render::primary_window(w)) state.counters["width"] = win->physical_width;
}

// Four frames each: a frame of the full look takes a software renderer a
// quarter of a second or more.
BENCHMARK(BM_TerrainFrame)->DenseRange(0, 8)->ArgName("case")->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
