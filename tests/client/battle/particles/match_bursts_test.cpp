// A bot match over loopback sockets, seen without a window: deaths and hits
// fire their bursts through the pools, and no pooled emitter is spawned or
// lost while the match plays.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/particles/pools.h"
#include "client/battle/spells/cast.h"
#include "match_helpers.h"

namespace {

using namespace std::chrono_literals;
namespace particles = client::battle::particles;

// The number of pooled emitters is taken before the match connects and compared again after each
// pump, so a burst that spawned an emitter of its own, or despawned a pooled one, fails in the
// step where it happens.
TEST(MatchBursts, DeathsAndHitsBurstAndThePoolsStayAsPlaced) {
    engine::App app;
    battle_test::battle_in_game(app, 0);
    auto& w = app.world();
    auto pooled = [&] {
        std::size_t n = 0;
        for (auto [e] : w.query<const particles::Emitter>()) (void)e, ++n;
        for (auto [e] : w.query<const client::battle::spells::SpellEmitter>()) (void)e, ++n;
        return n;
    };
    const std::size_t placed = pooled();
    EXPECT_EQ(placed, 126u + 100u);

    auto match = battle_test::LoopbackMatch::start(2.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto fired = [&](particles::Burst b) {
        const auto& f = w.resource<particles::Tracker>().fired;
        const auto it = f.find(b);
        // A kind has no entry until its first burst, so a missing key counts as zero.
        return it == f.end() ? 0u : it->second;
    };
    auto last = std::chrono::steady_clock::now();
    const auto until = last + 10s;
    // The loop ends early at one puff and three sparks. Ten seconds is the upper bound, after
    // which the expectations below name what was missing.
    while (std::chrono::steady_clock::now() < until && (fired(particles::Burst::Puff) == 0 || fired(particles::Burst::Spark) < 3)) {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        // Passes the real time since the last pump, in seconds, so a sleep that overruns 20 ms
        // does not slow the match.
        match->pump(app, std::chrono::duration<double>(now - last).count());
        last = now;
        ASSERT_EQ(pooled(), placed);
    }
    EXPECT_GT(fired(particles::Burst::Spark), 2u) << "no hits noticed";
    EXPECT_GT(fired(particles::Burst::Puff), 0u) << "no death puffed";
    EXPECT_FALSE(w.resource<particles::Tracker>().units.empty());
}

}  // namespace
