// The experience ring's tests share a battle in game over flat land, with
// a hand-set frame whose local player earns a chosen rate, and a clock
// they step themselves.
#pragma once

#include <chrono>
#include <memory>

#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/battle/xpring/ring.h"
#include "engine/engine.h"

namespace xpring_test {

struct Battle {
    engine::App app;
    engine::ManualSource clock;

    // In game, the land flat at `level` (none when `with_land` is false).
    explicit Battle(bool with_land = true, float level = 0);
    engine::World& world() { return app.world(); }
    // The local player's centre experience per second in the scene's frame.
    void earn(float rate);
    void frame(int ms = 20);
    // The ring and its entity (none before it is built).
    const client::battle::xpring::XpRing* ring();
    engine::Entity ring_entity();
    // The pool per second of the shipped rules.
    static float pool();
};

}  // namespace xpring_test
