// A bot match over real loopback sockets, seen through the battle view
// without a window: every unit of the scene has one body where it stands,
// and the body of a unit that left the scene is gone in the same frame.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "match_helpers.h"

namespace {

using namespace std::chrono_literals;

TEST(LocalMatch, EveryUnitHasOneBodyWhereItStandsAndTheDeadLoseTheirsAtOnce) {
    engine::App app;
    battle_test::battle_in_game(app, 0);
    const auto& rotation = app.world().resource<client::view::ViewRotation>();

    // Twice real time, with a skirmish in the viewer's sight so that units die.
    auto match = battle_test::LoopbackMatch::start(2.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);

    std::set<std::uint32_t> previous;
    std::size_t frames_with_units = 0, departures = 0;
    auto last = std::chrono::steady_clock::now();
    const auto until = last + 8s;
    while (std::chrono::steady_clock::now() < until && departures < 3) {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        match->pump(app, std::chrono::duration<double>(now - last).count());
        last = now;

        const auto& scene = app.world().resource<client::battle::scene::Scene>();
        std::map<std::uint32_t, engine::Vec3> bodies;
        for (auto [b, tf] : app.world().query<const client::battle::units::UnitBody, const engine::Transform>()) {
            EXPECT_FALSE(bodies.contains(b.unit.value)) << "two bodies for unit " << b.unit.value;
            bodies[b.unit.value] = tf.translation;
        }
        ASSERT_EQ(bodies.size(), scene.units.size());
        std::set<std::uint32_t> present;
        for (const auto& u : scene.units) {
            present.insert(u.id.value);
            auto it = bodies.find(u.id.value);
            ASSERT_NE(it, bodies.end()) << "no body for unit " << u.id.value;
            const auto at = rotation.to_world(u.pos);
            EXPECT_NEAR(it->second.x, at.x, 1e-3);
            EXPECT_NEAR(it->second.z, at.z, 1e-3);
        }
        for (auto id : previous)
            if (!present.contains(id)) {
                ++departures;
                EXPECT_FALSE(bodies.contains(id)) << "unit " << id << " left but kept its body";
            }
        if (!scene.units.empty()) ++frames_with_units;
        previous = std::move(present);
    }
    EXPECT_GT(frames_with_units, 10u);
    EXPECT_GT(departures, 0u);
}

}  // namespace
