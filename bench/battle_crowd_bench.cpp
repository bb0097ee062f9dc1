// The client's battle frame with a crowd of model bodies of the placeholder
// art pack, the renderer on the NOOP backend (so the time is the main
// thread's, the GPU left out): 500 and 2,000 units of four seats marching,
// every battle system of the battle plugin and the renderer's sync and
// frame, the camera on the middle of the crowd at its widest zoom. Goals: under 4 ms a frame at 500 units and under 16 ms at 2,000,
// with every unit's body in the render data and the renderer's driver
// objects within its budget (the counters say how many it holds and how
// many renderables wait for room).
#include <benchmark/benchmark.h>

#include "crowd/crowd_helpers.h"
#include "render/budget.h"
#include "render/sync.h"

namespace {

battle_test::Crowd& crowd() {
    static battle_test::Crowd c;
    return c;
}

void CrowdFrame(benchmark::State& state) {
    auto& c = crowd();
    if (!c.ready) {
        state.SkipWithError("the build wrote no art pack, or it did not load");
        return;
    }
    c.fill(static_cast<std::uint32_t>(state.range(0)), 4);
    // The camera on the fight at the player's widest zoom: the block's
    // middle, where the most bodies are in view.
    const sim::Vec2 corner = c.corner();
    const float rows = float((state.range(0) + 49) / 50);
    c.look_at({corner.x + 49.0f, corner.y + rows - 1.0f}, 60.0f);
    // The bodies are spawned, dressed and settled over the first frames.
    for (int i = 0; i < 15; ++i) c.step();
    float step = 0.05f;
    for (auto _ : state) {
        c.march(step);
        step = -step;  // back and forth, so the crowd stays on the field
        c.step(16);
    }
    auto& w = c.app.world();
    state.counters["bodies"] = double(c.bodies());
    // Bodies out of the camera's view are bare: they hold no part.
    state.counters["bare"] = double(c.bare_bodies());
    state.counters["parts_shown"] = double(c.shown_parts());
    state.counters["renderables"] = double(render::renderable_count(w));
    state.counters["waiting"] = double(render::renderables_waiting(w));
    const render::PoolUse use = render::pool_use(w);
    // Each of the driver's pools, as a share of its slots.
    state.counters["small%"] = 100.0 * double(use.held.small) / double(render::driver_slots.small);
    state.counters["medium%"] = 100.0 * double(use.held.medium) / double(render::driver_slots.medium);
    state.counters["large%"] = 100.0 * double(use.held.large) / double(render::driver_slots.large);
}
BENCHMARK(CrowdFrame)->Arg(500)->Arg(2000)->ArgName("units")->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
