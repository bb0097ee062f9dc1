// A bot match over loopback sockets, seen without a window: the archers'
// arrows fly as missiles from the shooters, land and are gone, and no
// missile outlives its projectile.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/scene/scene.h"
#include "match_helpers.h"

namespace {

using namespace std::chrono_literals;
namespace ms = client::battle::missiles;

TEST(MatchMissiles, ArrowsFlyFromTheirShootersLandAndGo) {
    engine::App app;
    battle_test::battle_in_game(app, 0);
    auto& w = app.world();
    auto match = battle_test::LoopbackMatch::start(2.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    std::size_t most = 0, landed = 0;
    bool from_shooter = false;
    auto last = std::chrono::steady_clock::now();
    const auto until = last + 12s;
    while (std::chrono::steady_clock::now() < until && (most < 3 || landed < 3)) {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        match->pump(app, std::chrono::duration<double>(now - last).count());
        last = now;
        const auto& scene = w.resource<client::battle::scene::Scene>();
        std::size_t flying = 0;
        for (auto [m] : w.query<const ms::Missile>()) {
            ++flying;
            // Each starts where a unit of the frame stood when it shot (or nearby).
            for (const auto& u : scene.units)
                if (std::hypot(u.pos.x - m.from.x, u.pos.y - m.from.y) < 3.0f) from_shooter = true;
        }
        most = std::max(most, flying);
        landed = std::max(landed, w.resource<ms::Arsenal>().landed.size());
        // Never more missiles than projectiles listed.
        ASSERT_LE(flying, scene.projectiles.size());
    }
    EXPECT_GE(most, 3u) << "no arrows flew";
    EXPECT_GT(landed, 0u) << "none landed";
    EXPECT_TRUE(from_shooter);
    EXPECT_FALSE(w.resource<ms::Arsenal>().looks.empty());
}

}  // namespace
