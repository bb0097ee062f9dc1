// A bot match over loopback sockets at high quality, seen without a window:
// the archers' arrows stay stuck where they land, and every landed missile
// is settled in the frame it lands.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/missiles/missiles.h"
#include "match_helpers.h"
// Last: the render look opens the client's render namespace.
#include "client/battle/quiver/quiver.h"

namespace {

using namespace std::chrono_literals;

TEST(MatchQuiver, ArrowsStayStuckWhereTheyLandAtHighQuality) {
    engine::App app;
    battle_test::battle_in_game(app, 0);
    app.insert_resource(client::render::RenderLook{1, client::render::Quality::high, false});
    auto& w = app.world();
    auto match = battle_test::LoopbackMatch::start(2.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    std::size_t most_stuck = 0, landed = 0;
    auto last = std::chrono::steady_clock::now();
    const auto until = last + 20s;
    while (std::chrono::steady_clock::now() < until && most_stuck < 3) {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        match->pump(app, std::chrono::duration<double>(now - last).count());
        last = now;
        most_stuck = std::max(most_stuck, w.query<const client::battle::quiver::Stuck>().count());
        landed = std::max(landed, w.resource<client::battle::missiles::Arsenal>().landed.size());
        ASSERT_EQ(w.query<const client::battle::quiver::Landed>().count(), 0u) << "a landed missile was left unsettled";
    }
    EXPECT_GT(landed, 0u) << "none landed";
    EXPECT_GE(most_stuck, 3u) << "no arrows stuck";
}

}  // namespace
