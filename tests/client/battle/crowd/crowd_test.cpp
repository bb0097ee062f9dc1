// A crowd of own model bodies with the renderer on the NOOP backend: every
// body that stands in the camera's view has what it shows in the renderer's data,
// and the renderer's driver objects stay within its budget. A battle used
// to run out of them at a few dozen units and leave the rest undrawn.
#include <gtest/gtest.h>

#include "crowd/crowd_helpers.h"
#include "render/budget.h"
#include "render/sync.h"

namespace {

TEST(Crowd, FiveHundredOwnModelBodiesAreAllInTheRenderData) {
    battle_test::Crowd crowd;
    if (!crowd.ready) GTEST_SKIP() << "the build wrote no art pack, or it did not load";
    crowd.fill(500, 1);
    // The camera high over the whole block of 100 m by 20 m, so that no
    // body is left out of view.
    const sim::Vec2 corner = crowd.corner();
    crowd.look_at({corner.x + 49.0f, corner.y + 9.0f}, 110.0f);
    // Bodies are spawned, dressed and given their copies over a few frames.
    for (int i = 0; i < 12; ++i) crowd.step();

    auto& w = crowd.app.world();
    EXPECT_EQ(crowd.bodies(), 500u);
    EXPECT_EQ(crowd.bare_bodies(), 0u) << "bodies that show no part";
    // Everything shown has its renderable: nothing waits for room.
    EXPECT_EQ(render::renderables_waiting(w), 0u);
    EXPECT_GE(render::renderable_count(w), crowd.shown_parts());
    EXPECT_EQ(render::instances_waiting(w), 0u);
    // Room is left in every pool of the driver: a quarter of each at least.
    const render::PoolUse use = render::pool_use(w);
    const render::Slots three_quarters{render::driver_slots.small * 3 / 4, render::driver_slots.medium * 3 / 4,
                                       render::driver_slots.large * 3 / 4};
    EXPECT_TRUE(use.held.within(three_quarters))
        << use.held.small << " small, " << use.held.medium << " medium, " << use.held.large << " large";
}

}  // namespace
