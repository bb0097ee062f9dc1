// The theme's per-frame systems over a large interface: 2,000 carved nodes
// (half of them interactive) and 2,000 outlined texts. A frame where
// nothing changed should cost next to nothing (goal: hover, settle,
// rescale and the outline pass together under 0.05 ms), a frame where 20
// interactions changed under 0.1 ms; a scale change writes exactly the 24
// materials.
#include <benchmark/benchmark.h>

#include "client/hud/outline.h"
#include "client/theme/chisel/chisels.h"
#include "client/theme/parts/parts.h"
#include "engine/engine.h"
#include "render/window.h"
#include "ui/ui.h"

namespace {

using namespace client::theme;
using chisel::Carve;

// The world all three benchmarks run on. Each benchmark builds its own, so no changes carry over
// from one to the next.
struct Frame {
    engine::World w;
    engine::Entity window;
    std::vector<engine::Entity> interactive;
    struct Step {
        engine::SystemConfig system;
        // Kept with its system from one run to the next, unlike the throwaway state that prepare
        // gets below.
        engine::SystemState state;
    };
    std::vector<Step> steps;

    Frame() {
        w.insert_resource(engine::Assets<chisel::ChiselMaterial>{});
        engine::SystemState once;
        auto prepare = ENGINE_SYSTEM(chisel::prepare);
        // Runs after the material assets are inserted and before Chisels is read; nothing else
        // here puts Chisels into the world.
        engine::run_system(w, *prepare.system(), once);
        window = w.spawn(render::Window{}, render::PrimaryWindow{});
        const auto& chisels = w.resource<chisel::Chisels>();
        ui::Node n;
        n.width = ui::Val::Px(40);
        n.height = ui::Val::Px(20);
        for (int i = 0; i < 2000; ++i) {
            // Odd indices become buttons and are remembered in interactive, 1000 in all; even ones
            // become plates, which get their Carved component by hand.
            const parts::Piece p = i % 2 ? parts::button(chisels, 40, 20)
                                         : parts::plate(chisels, Carve::Row, n);
            const engine::Entity e = p.spawn(w);
            if (i % 2) interactive.push_back(e);
            else w.insert(e, chisel::Carved{Carve::Row, Carve::RowHover, Carve::RowOn});
        }
        for (int i = 0; i < 2000; ++i) w.spawn(n, ui::text::Text{"Gold " + std::to_string(i)});
        // run() goes through the steps in this order: hover, settle, rescale, then the outline
        // pass.
        steps.push_back({ENGINE_SYSTEM(chisel::hover), {}});
        steps.push_back({ENGINE_SYSTEM(chisel::settle), {}});
        steps.push_back({ENGINE_SYSTEM(chisel::rescale), {}});
        steps.push_back({ENGINE_SYSTEM(client::hud::outline::outline_every_text), {}});
        run();  // every text gets its outline, the scale is written
        run();
        // Throws away the asset events of the set-up, so that BM_ThemeScaleChange counts only what
        // its own frames write.
        w.resource_mut<engine::Assets<chisel::ChiselMaterial>>()->take_events();
    }
    void run() {
        for (Step& s : steps) engine::run_system(w, *s.system.system(), s.state);
    }
};

void BM_ThemeFrameNothingChanged(benchmark::State& state) {
    Frame f;
    for (auto _ : state) f.run();
}
BENCHMARK(BM_ThemeFrameNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_ThemeFrameTwentyInteractionsChanged(benchmark::State& state) {
    Frame f;
    bool hovered = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Flipping between hovered and none makes every iteration a real change. The writes are
        // made while the timer is paused, so only the systems' answer to them is timed.
        hovered = !hovered;
        for (int i = 0; i < 20; ++i)
            f.w.get_mut<ui::Interaction>(f.interactive[i * 37]).get() =
                hovered ? ui::Interaction::hovered : ui::Interaction::none;
        state.ResumeTiming();
        f.run();
    }
}
BENCHMARK(BM_ThemeFrameTwentyInteractionsChanged)->Unit(benchmark::kMicrosecond);

void BM_ThemeScaleChange(benchmark::State& state) {
    Frame f;
    float scale = 1;
    std::size_t written = 0, frames = 0;
    for (auto _ : state) {
        // The exact comparison is sound because scale only ever holds 1 or 1.5, both exact as
        // floats. The first iteration goes to 1.5, away from the starting scale.
        scale = scale == 1 ? 1.5f : 1;
        f.w.get_mut<render::Window>(f.window)->system_scale_factor = scale;
        f.run();
        // Taking the events empties the queue, so each frame's writes are counted once. This
        // happens inside the timed part.
        for (const auto& ev : f.w.resource_mut<engine::Assets<chisel::ChiselMaterial>>()->take_events())
            if (ev.kind == engine::AssetEventKind::modified) ++written;
        ++frames;
    }
    state.counters["materials_written_per_change"] = double(written) / double(frames);
}
BENCHMARK(BM_ThemeScaleChange)->Unit(benchmark::kMicrosecond);

}  // namespace
