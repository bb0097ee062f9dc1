// The HUD toolkit's steady costs: a tooltip hovered over many tipped
// nodes, an icon material found in the cache, laying out a rich line, and
// the frame systems over many idle framed nodes.
#include <benchmark/benchmark.h>

#include "client/hud/frame/frames.h"
#include "client/hud/icon/icons.h"
#include "client/hud/rich/rich.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/widgets/plates.h"
#include "engine/engine.h"

namespace {

namespace icon = client::hud::icon;
namespace tooltip = client::hud::tooltip;

// Resources and the tooltip's own nodes go in first, then the 500 tipped nodes. The set-up runs
// once and only app.update() repeats in the timed loop.
void TooltipSteadyHover(benchmark::State& state) {
    engine::App app;
    auto& w = app.world();
    app.insert_resource(tooltip::TipPreview{});
    app.insert_resource(icon::Icons{});
    app.insert_resource(engine::Assets<icon::IconMaterial>{});
    w.spawn(render::Window{1600, 900}, render::PrimaryWindow{});
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    tooltip::spawn(commands, client::theme::chisel::Chisels{}, std::nullopt, client::states::AppState::InGame);
    // The spawns only wait in the queue until it is applied, so the tooltip has to land in the
    // world here, before any frame runs.
    queue.apply(w);
    for (int i = 0; i < 500; ++i) {
        ui::ComputedNode c;
        c.centre = {static_cast<float>(i), 600};
        c.size = {40, 40};
        // Only node 250 is hovered. The centres lie one unit apart and the nodes are 40 wide, so
        // neighbours overlap, and the hover is set by hand, not worked out from a pointer.
        w.spawn(ui::Node{}, c, i == 250 ? ui::Interaction::hovered : ui::Interaction::none,
                tooltip::Tip{"Unit", "kind", "Costs {gold} 50", "Q"});
    }
    app.add_systems(engine::Update, ENGINE_SYSTEM(tooltip::show));
    // Three untimed frames let the tooltip fill in and settle, so the loop sees a hover that is no
    // longer new.
    for (int i = 0; i < 3; ++i) app.update();
    // The whole frame, the tooltip its one system.
    for (auto _ : state) app.update();
}
BENCHMARK(TooltipSteadyHover)->Unit(benchmark::kMicrosecond);

void IconMaterialCacheHit(benchmark::State& state) {
    engine::Assets<icon::IconMaterial> store;
    icon::Icons icons;
    icons.index = {{"gold", 3}};
    const icon::Paint paint = client::hud::rich::ink(ui::Color::srgb(0.94f, 0.9f, 0.82f));
    // This first request fills the cache. The loop must repeat the same name, paint and store, or
    // it would time the making of a material instead.
    icons.material("gold", paint, store);
    for (auto _ : state) benchmark::DoNotOptimize(icons.material("gold", paint, store));
}
BENCHMARK(IconMaterialCacheHit)->Unit(benchmark::kNanosecond);

void RichLineOfThirtyGroups(benchmark::State& state) {
    std::string text;
    // Each pass adds two pieces parted by spaces, "{gold}12" and "word", so 15 passes give the 30
    // groups.
    for (int i = 0; i < 15; ++i) text += "{gold}12 word ";
    engine::World w;
    engine::Assets<icon::IconMaterial> store;
    icon::Icons icons;
    const engine::Entity parent = w.spawn(ui::Node{});
    for (auto _ : state) {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        const engine::Entity line =
            client::hud::rich::line_in(commands, parent, text, {ui::Color::white(), 14, std::nullopt}, icons, store);
        // The line has to be applied before it can be despawned. The despawn keeps the parent and
        // the world from growing with each iteration, and both steps count in the time.
        queue.apply(w);
        w.despawn(line);
    }
}
BENCHMARK(RichLineOfThirtyGroups)->Unit(benchmark::kMicrosecond);

// The frame systems over 500 framed buttons, one hovered, nothing changing:
// the whole frame, the two look followers and the rescale its systems.
void FrameSystemsIdle(benchmark::State& state) {
    namespace frame = client::hud::frame;
    engine::App app;
    auto& w = app.world();
    engine::init_asset<frame::FrameMaterial>(app);
    w.spawn(render::Window{1600, 900}, render::PrimaryWindow{});
    app.add_systems(engine::Startup, ENGINE_SYSTEM(frame::prepare));
    app.add_systems(engine::Update,
                    engine::group(ENGINE_SYSTEM(frame::follow_looks), ENGINE_SYSTEM(frame::follow_pointer)).chain());
    app.add_systems(engine::Update, ENGINE_SYSTEM(frame::rescale));
    // Nothing here inserts Frames by hand, so this update must run the startup system prepare
    // before the resource is read on the next line.
    app.update();
    const auto& frames = w.resource<frame::Frames>();
    for (int i = 0; i < 500; ++i) {
        const engine::Entity e = client::hud::widgets::button(frames, 40, 40).spawn(w);
        // The hover is written after the spawn, onto the Interaction the button already carries;
        // the pointer must not be null.
        if (i == 250) *w.get_mut<ui::Interaction>(e) = ui::Interaction::hovered;
    }
    for (int i = 0; i < 3; ++i) app.update();
    for (auto _ : state) app.update();
}
BENCHMARK(FrameSystemsIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
