// What the HUD benchmarks' two files share: a battle scene of some units,
// the first `own` of them the local seat's, and a frame clock of 16 ms steps.
#pragma once

#include <chrono>
#include <cstddef>

#include "client/battle/scene/scene.h"
#include "engine/engine.h"

namespace hud_bench {

client::battle::scene::Scene scene_of(std::size_t units, std::size_t own);

struct Frames {
    engine::ManualSource clock;
    void step(engine::App& app) {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
};

}  // namespace hud_bench
