// The refresh between two frame changes moves the units in place: it
// allocates nothing.
#include <gtest/gtest.h>

#include <optional>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "core/alloc_probe.h"

namespace {

using namespace battle_test;

TEST(SteadyRefresh, MovingUnitsBetweenFrameChangesAllocatesNothing) {
    std::vector<Placed> a, b;
    for (std::uint32_t i = 0; i < 300; ++i) {
        a.push_back({i + 1, unit_at(static_cast<float>(i % 20), static_cast<float>(i / 20))});
        b.push_back({i + 1, unit_at(static_cast<float>(i % 20) + 0.5f, static_cast<float>(i / 20))});
    }
    auto older = frame(10, a), newer = frame(12, b);
    client::battle::scene::Scene scene;
    scene.rebuild({&older, &newer, 0.0f}, 10);
    std::size_t largest = 0;
    {
        test_support::AllocProbe probe;
        for (int i = 1; i <= 50; ++i) scene.rebuild({&older, &newer, static_cast<float>(i) / 50.0f}, 10 + i / 25.0);
        largest = probe.largest();
    }
    EXPECT_EQ(largest, 0u);
    EXPECT_NEAR(scene.units[0].pos.x, 0.5f, 1e-5);

    // A new pair is taken at once; its copy goes into the storage already held.
    auto newest = frame(14, b);
    scene.rebuild({&newer, &newest, 0.5f}, 13);
    EXPECT_EQ(scene.frame->tick, 14u);
    EXPECT_NEAR(scene.units[0].pos.x, 0.5f, 1e-5);
}

}  // namespace
