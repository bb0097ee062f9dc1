// A battle of model bodies of the placeholder art pack with the renderer on
// the NOOP backend, for the tests and benchmarks of a large battle's render
// data: the art loaded, the battle entered and a scene of units set by hand.
//
//     battle_test::Crowd crowd;
//     if (!crowd.ready) GTEST_SKIP();
//     crowd.fill(500, 1);   // 500 units of seat 0
//     crowd.step();
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "sim/ids.h"
#include "sim/vec2.h"

namespace battle_test {

struct Crowd {
    engine::App app;
    engine::ManualSource clock;
    std::uint16_t kind = 0;  // a kind with a model in the pack
    bool ready = false;      // false without an art pack, or when it did not load

    Crowd();
    // One frame of `ms` milliseconds: the update and, on the NOOP backend,
    // the frame drawn.
    void step(int ms = 100);
    // `count` units on a grid about the map centre, dealt over `seats`
    // seats starting at the local one (seat 0).
    void fill(std::uint32_t count, std::uint8_t seats);
    // Moves every unit a little, the next step of a march.
    void march(float metres);
    // Puts the strategy camera over a match point at a distance (beyond
    // the player's zoom range when asked), from the next step on.
    void look_at(sim::Vec2 at, float distance);
    // Where the units of `fill` stand: the grid's first corner (unit 1) and
    // its spacing, in match metres.
    sim::Vec2 corner() const;
    static constexpr float spacing_m = 2.0f;
    // The unit bodies, and the mesh entities shown below them.
    std::size_t bodies();
    std::size_t shown_parts();
    // Bodies none of whose parts are shown.
    std::size_t bare_bodies();
    // The parts shown below one unit's body (0 without a body), or below
    // any entity.
    std::size_t parts_shown(sim::ids::UnitId unit);
    std::size_t parts_shown(engine::Entity e);
};

}  // namespace battle_test
